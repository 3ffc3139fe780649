#pragma once
// The engine's GUI thread with one door for tests: a function run on the thread itself, as a
// window's own code runs, and waited for. Windows' controls may only be read there.

#include <functional>

#include "engine/gui/gui_thread.h"

class DoorGuiThread : public CGuiThread {
    DECLARE_DYNCREATE(DoorGuiThread)
  public:
    // Runs `call` on this thread; false when the thread did not run it within the limit (ms).
    bool RunOnThread(const std::function<void()>& call, DWORD limitMs = 10000);

  private:
    void OnRun(WPARAM, LPARAM call);
    DECLARE_MESSAGE_MAP()
};
