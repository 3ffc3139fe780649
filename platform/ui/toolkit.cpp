#include "platform/ui/toolkit.h"

#include <X11/Xlib.h>
#include <glib.h>
#include <wx/app.h>
#include <wx/init.h>
#include <wx/utils.h>

#include <atomic>
#include <cstdlib>
#include <mutex>
#include <thread>

#include "platform/glib/glib_queue_source.h"
#include "platform/ui/message_boxes.h"
#include "platform/ui/popup_menu.h"

namespace jov::ui {

namespace {

std::atomic<bool> gRunning{false};
std::atomic<std::thread::id> gToolkitThread{};
std::mutex gStartLock;

// The application object the toolkit needs; the engine's own application lives in platform/win.
class ToolkitApp : public wxApp {
  public:
    bool OnInit() override { return true; }
};

bool DisplayOpens() {
    Display* display = XOpenDisplay(nullptr);
    if (!display) return false;
    XCloseDisplay(display);
    return true;
}

}  // namespace

ToolkitStart StartToolkit() {
    std::lock_guard<std::mutex> lock(gStartLock);
    if (gRunning.load()) return ToolkitStart::AlreadyRunning;
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) return ToolkitStart::NoDisplay;
    // Xlib is used from several threads (the toolkit, the hot-key listener): make it safe
    // before the first connection opens.
    static std::once_flag threadsOnce;
    std::call_once(threadsOnce, [] { XInitThreads(); });
    if (!DisplayOpens()) return ToolkitStart::DisplayFailed;
    // No accessibility bus: nothing here serves one, and looking for it stalls start-up.
    setenv("NO_AT_BRIDGE", "1", 0);
    wxApp::SetInstance(new ToolkitApp);
    int argc = 1;
    char name[] = "jov";
    char* argv[] = {name, nullptr};
    if (!wxEntryStart(argc, argv)) {
        wxApp::SetInstance(nullptr);
        return ToolkitStart::InitFailed;
    }
    if (!wxTheApp->CallOnInit()) {
        wxEntryCleanup();
        return ToolkitStart::InitFailed;
    }
    // Windows that close must not end the toolkit on their own: the thread's queue decides.
    wxTheApp->SetExitOnFrameDelete(false);
    gToolkitThread.store(std::this_thread::get_id());
    gRunning.store(true);
    InstallToolkitMessageBoxes();
    return ToolkitStart::Started;
}

void StopToolkit() {
    std::lock_guard<std::mutex> lock(gStartLock);
    if (!gRunning.load() || !OnToolkitThread()) return;
    RemoveToolkitMessageBoxes();
    // Windows destroyed last are deleted by the toolkit's idle processing; what they asked of
    // the display (the tray icon leaving) is sent before the toolkit goes.
    if (wxTheApp) wxTheApp->ProcessIdle();
    if (Display* display = wxGetX11Display()) XSync(display, False);
    wxEntryCleanup();
    gRunning.store(false);
    gToolkitThread.store(std::thread::id{});
}

bool ToolkitRunning() { return gRunning.load(); }

bool OnToolkitThread() { return gRunning.load() && gToolkitThread.load() == std::this_thread::get_id(); }

const wchar_t* DescribeToolkitStart(ToolkitStart result) {
    switch (result) {
        case ToolkitStart::Started:
            return L"";
        case ToolkitStart::AlreadyRunning:
            return L"The GUI toolkit already runs on another thread: no windows on this one.";
        case ToolkitStart::NoDisplay:
            return L"No display (DISPLAY is not set): the engine runs without windows.";
        case ToolkitStart::DisplayFailed:
            return L"The display does not open: the engine runs without windows.";
        case ToolkitStart::InitFailed:
            return L"The GUI toolkit did not start: the engine runs without windows.";
    }
    return L"";
}

int RunToolkitLoop(const std::function<void(MSG&)>& handle) {
    GMainLoop* loop = g_main_loop_new(nullptr, FALSE);
    int exitCode = 0;
    {
        glib::GlibQueueSource source(nullptr, handle, [&](int code) {
            exitCode = code;
            // A menu open at the quit would keep its own loop, and with it this one, running.
            PopupMenu::DismissAll();
            g_main_loop_quit(loop);
        });
        if (source.IsAttached()) g_main_loop_run(loop);
    }
    g_main_loop_unref(loop);
    return exitCode;
}

}  // namespace jov::ui
