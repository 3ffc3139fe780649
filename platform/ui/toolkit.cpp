#include "platform/ui/toolkit.h"

#include <X11/Xlib.h>
#include <dlfcn.h>
#include <glib.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

#include "platform/glib/glib_queue_source.h"
#include "platform/ui/popup_menu.h"
#include "platform/ui/toolkit_faces.h"

namespace jov::ui {

namespace {

std::atomic<bool> gRunning{false};
std::atomic<std::thread::id> gToolkitThread{};
std::mutex gStartLock;

ToolkitFaces* gFaces = nullptr;

// The folder of the running program, with its final slash; empty when it cannot be read.
std::string ProgramFolder() {
    char path[4096];
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0) return {};
    const std::string program(path, static_cast<size_t>(length));
    return program.substr(0, program.rfind('/') + 1);
}

// A library of faces by its file name: beside the program first (the installed layout), then in
// the build's library folder (tests and tools run from folders of their own). Loaded once and
// never unloaded: the toolkit keeps pointers into it for the life of the process. Null, with
// the loader's reason on the standard error, when no copy loads.
template <class Entry>
Entry* LoadFaces(const char* fileName, const char* entryName) {
    std::string reason;
    for (const std::string& folder : {ProgramFolder(), std::string(JOV_FACE_LIBRARY_DIR "/")}) {
        const std::string path = folder + fileName;
        if (access(path.c_str(), R_OK) != 0) continue;
        void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!library) {
            reason = dlerror();
            continue;
        }
        using EntryFunction = Entry* (*)();
        auto entry = reinterpret_cast<EntryFunction>(dlsym(library, entryName));
        if (entry) return entry();
        reason = std::string(entryName) + " is missing from " + path;
    }
    std::fprintf(stderr, "%s does not load: %s\n", fileName, reason.empty() ? "not found" : reason.c_str());
    return nullptr;
}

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
    if (!gFaces) gFaces = LoadFaces<ToolkitFaces>("libjovui.so", "jov_toolkit_faces");
    if (!gFaces) return ToolkitStart::LibraryMissing;
    if (!gFaces->StartToolkit()) return ToolkitStart::InitFailed;
    gToolkitThread.store(std::this_thread::get_id());
    gRunning.store(true);
    return ToolkitStart::Started;
}

void StopToolkit() {
    std::lock_guard<std::mutex> lock(gStartLock);
    if (!gRunning.load() || !OnToolkitThread()) return;
    gFaces->StopToolkit();
    gRunning.store(false);
    gToolkitThread.store(std::thread::id{});
}

bool ToolkitRunning() { return gRunning.load(); }

ToolkitFaces& Faces() { return *gFaces; }

BrowserFaces* Browser() {
    // Loaded by the toolkit's thread, the only one that makes browser windows.
    static BrowserFaces* const browser = LoadFaces<BrowserFaces>("libjovbrowser.so", "jov_browser_faces");
    return browser;
}

bool OnToolkitThread() { return gRunning.load() && gToolkitThread.load() == std::this_thread::get_id(); }

const wchar_t* DescribeToolkitStart(ToolkitStart result) {
    switch (result) {
        case ToolkitStart::Started:
            return L"";
        case ToolkitStart::AlreadyRunning:
            return L"The GUI toolkit already runs on another thread";
        case ToolkitStart::NoDisplay:
            return L"No display (DISPLAY is not set)";
        case ToolkitStart::DisplayFailed:
            return L"The display does not open";
        case ToolkitStart::InitFailed:
            return L"The GUI toolkit did not start";
        case ToolkitStart::LibraryMissing:
            return L"The GUI library libjovui.so does not load";
    }
    return L"";
}

int RunToolkitLoop(const std::function<void(MSG&)>& handle) {
    GMainLoop* loop = g_main_loop_new(nullptr, FALSE);
    int exitCode = 0;
    {
        // What the thread's own messages did to the windows is finished by the toolkit's idle
        // processing before the loop waits again.
        const auto handleThenIdle = [&handle](MSG& msg) {
            handle(msg);
            gFaces->RequestIdleTurn();
        };
        glib::GlibQueueSource source(nullptr, handleThenIdle, [&](int code) {
            exitCode = code;
            // A menu or a modal dialog open at the quit would keep its own loop, and with it
            // this one, running.
            PopupMenu::DismissAll();
            gFaces->EndModalRuns();
            g_main_loop_quit(loop);
        });
        if (source.IsAttached()) g_main_loop_run(loop);
    }
    g_main_loop_unref(loop);
    return exitCode;
}

}  // namespace jov::ui
