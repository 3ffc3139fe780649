#pragma once
// jovsheet's windows on a display (--ribbon), given by the program that runs the host: the GUI
// toolkit on the host's thread, which is Excel's main thread, so that the add-in's dialogs and
// message boxes show there; the add-in's ribbon tab as a window of its own, whose clicks go
// through the host ribbon; and the loop that serves the toolkit, the thread's messages (COM
// calls into the host's apartment among them) and the sheet's own work together.

#include <chrono>
#include <functional>
#include <string>

namespace jov::excel {

class HostRibbon;

class SheetDesktop {
  public:
    virtual ~SheetDesktop() = default;
    // Starts the toolkit on the calling thread; false, with the reason, when it cannot.
    virtual bool Start(std::string& whyNot) = 0;
    // Ends it, its windows first.
    virtual void Stop() = 0;
    // Shows the ribbon's first tab as a window; it is drawn again after every click and whenever
    // the add-in invalidates the ribbon.
    virtual void ShowRibbon(HostRibbon& ribbon) = 0;
    // Serves the loop, calling `tick` every `interval` until it answers false. A tick that runs
    // while an earlier one waits in a modal window is left out.
    virtual void Run(const std::function<bool()>& tick, std::chrono::milliseconds interval) = 0;
};

}  // namespace jov::excel
