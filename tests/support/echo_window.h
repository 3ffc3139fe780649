#pragma once
// The far end of the message round trips that benchmarks time: a window that answers WM_ECHO
// with wParam + 1, on a thread of its own.

#include <functional>
#include <thread>

#include "platform/win/messages.h"
#include "platform/win/window.h"

namespace jov::test {

inline constexpr UINT WM_ECHO = WM_USER + 1;

class CEchoWnd : public CWnd {
    LRESULT OnEcho(WPARAM wParam, LPARAM) { return static_cast<LRESULT>(wParam + 1); }
    DECLARE_MESSAGE_MAP()
};

// A thread owning one echo window. `serve` runs the thread's loop until WM_QUIT and calls
// `ready` once it serves the queue; without one the thread runs GetMessage. The destructor
// ends the thread.
class EchoThread {
  public:
    using Serve = std::function<void(const std::function<void()>& ready)>;

    explicit EchoThread(Serve serve = {});
    ~EchoThread();
    EchoThread(const EchoThread&) = delete;
    EchoThread& operator=(const EchoThread&) = delete;

    HWND Window() const { return hwnd_; }

  private:
    std::thread thread_;
    DWORD threadId_ = 0;
    HWND hwnd_ = nullptr;
};

// The platform's loop: GetMessage and DispatchMessage until WM_QUIT.
void ServeWithGetMessage(const std::function<void()>& ready);

}  // namespace jov::test
