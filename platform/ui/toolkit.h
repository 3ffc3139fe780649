#pragma once
// The GUI toolkit (wxWidgets over GTK 3 on X11) on one thread of the process. The thread that
// starts it becomes the toolkit's thread: only it creates, shows and destroys windows; other
// threads post to its message queue. Without a display the toolkit is not started (nor its
// library loaded) and every window of platform/ui stays a headless state holder.

#include <functional>

#include "platform/win/messages.h"

namespace jov::ui {

enum class ToolkitStart {
    Started,         // the calling thread is now the toolkit's thread
    AlreadyRunning,  // another thread holds the toolkit; nothing changed
    NoDisplay,       // DISPLAY is unset or empty
    DisplayFailed,   // the display named by DISPLAY does not open
    InitFailed,      // the toolkit refused to start
    LibraryMissing,  // the toolkit's library (libjovui.so) does not load
};

// Starts the toolkit on the calling thread when a display is there.
ToolkitStart StartToolkit();
// Ends the toolkit on its own thread; windows must be gone by then.
void StopToolkit();
// True between a successful StartToolkit and StopToolkit.
bool ToolkitRunning();
// True on the toolkit's thread while it runs.
bool OnToolkitThread();
// Why a start gave no toolkit, without what the program then does (empty for Started).
const wchar_t* DescribeToolkitStart(ToolkitStart result);

// The message loop of the toolkit's thread: one GLib loop serves both the toolkit's events and
// the thread's platform message queue (posts, sends, timers) until WM_QUIT, whose exit code it
// returns. `handle` gets every posted message and timer tick.
int RunToolkitLoop(const std::function<void(MSG&)>& handle);

}  // namespace jov::ui
