// Saves screenshots of the engine's windows for review: starts a virtual X desktop with a tray,
// shows each window on a GUI thread holding the toolkit, and writes one PNG per window into the
// folder given (the current folder by default). Later windows add their own shot to the table.
//
//   build/bin/gui_screenshots [folder]

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/gui/localviews/floating_jovxh_viewer.h"
#include "engine/gui/localviews/floating_statistics.h"
#include "engine/gui/providerviews/floating_dashboard.h"
#include "engine/gui/providerviews/floating_fx_data.h"
#include "engine/gui/providerviews/floating_statistics2.h"
#include "engine/gui/tray_menu.h"
#include "engine/router/global_doc.h"
#include "engine/settings/global_options.h"
#include "platform/ui/floating_frame.h"
#include "platform/ui/popup_menu.h"
#include "platform/ui/toolkit.h"
#include "platform/ui/tray_icon.h"
#include "platform/win/messages.h"
#include "platform/win/thread_id.h"
#include "platform/win/window.h"
#include "tests/support/desktop/virtual_desktop.h"

namespace {

using namespace std::chrono_literals;

constexpr UINT kShow = WM_APP + 1;

// One shot: what the GUI thread shows, and how the desktop finds the window to capture.
struct Shot {
    std::string file;
    std::function<void()> show;                                     // on the GUI thread
    std::function<unsigned long(jov::test::VirtualDesktop&)> find;  // on the main thread
};

}  // namespace

int main(int argc, char** argv) {
    const std::filesystem::path folder = argc > 1 ? argv[1] : ".";
    std::filesystem::create_directories(folder);
    jov::test::VirtualDesktop desktop;
    if (!desktop.Start(true)) {
        std::fprintf(stderr, "gui_screenshots: Xvfb does not start\n");
        return 1;
    }

    std::unique_ptr<jov::ui::TrayIcon> tray;
    std::unique_ptr<jov::ui::FloatingFrame> floating;
    std::unique_ptr<CWnd> menuOwner;
    std::vector<std::unique_ptr<CjovBCGPDockingControlBar>> boards;
    // Options as they are built, not loaded: the tool leaves the user's settings and data alone.
    CGlobalOptions options;
    CGlobalDoc doc;
    jov::ui::PopupMenu trayMenu;
    BuildTrayMenu(trayMenu, options, doc, TrayMenuRequest{});
    SetGlobalOptions(&options);
    // The boards show two sample sources and a client's counters.
    const CGridDashboard::SourceReader sampleSources = [] {
        return std::vector<CDashBoardSourceInfo>{{1001, 120, L"YAHOO"}, {1004, 3450, L"EODHD"}};
    };
    const CFloatingStatistics::BlockReader sampleCounters = [] {
        CFrameDisplayBlock block;
        for (std::size_t i = 0; i < block.values.size(); ++i) block.values[i] = static_cast<int>(10 * i);
        return block;
    };
    // A board window floats at its own place, so that no earlier shot covers it.
    auto board = [&](std::unique_ptr<CjovBCGPDockingControlBar> window, const wchar_t* caption, int step) {
        const RECT rect{120 + 40 * step, 80 + 30 * step, 620 + 40 * step, 430 + 30 * step};
        window->CreateFloating(caption, nullptr, 0, rect, CString());
        // The frame's timer would give it its values within a second.
        if (auto* timed = dynamic_cast<ITimedRefresh*>(window.get())) timed->RefreshEverySecond();
        boards.push_back(std::move(window));
    };
    auto boardShot = [&](const char* file, std::function<std::unique_ptr<CjovBCGPDockingControlBar>()> make,
                         const wchar_t* caption, const char* title, int step) {
        return Shot{file, [&board, make, caption, step] { board(make(), caption, step); },
                    [title](jov::test::VirtualDesktop& d) { return d.FindWindow(title, 10s); }};
    };
    // The tray menu is modal: it stays open until the thread is told to quit, so it comes last.
    const std::vector<Shot> shots = {
        {"tray_icon_paused.png",
         [&] {
             tray = std::make_unique<jov::ui::TrayIcon>(nullptr, WM_USER + 3, 170);
             tray->Show(227, L"JOV2 Data Retrieval Paused");
         },
         [](jov::test::VirtualDesktop& d) {
             return d.WaitForTrayIcons(1, 10s) ? d.TrayIcons().front() : 0ul;
         }},
        {"floating_window.png",
         [&] {
             floating = std::make_unique<jov::ui::FloatingFrame>();
             floating->Create(L"Stock Manager", RECT{100, 100, 600, 450}, {});
         },
         [](jov::test::VirtualDesktop& d) { return d.FindWindow("Stock Manager", 10s); }},
        boardShot(
            "statistics.png", [&] { return std::make_unique<CFloatingStatistics>(sampleCounters); },
            L"JOV Statistics View", "JOV Statistics View", 0),
        boardShot(
            "statistics2.png", [] { return std::make_unique<CFloatingStatistics2>(); },
            L"JOV Statistics2 View", "JOV Statistics2 View", 1),
        boardShot(
            "dashboard.png", [&] { return std::make_unique<CFloatingDashboard>(sampleSources); },
            L"JOV Dashboard", "JOV Dashboard", 2),
        boardShot(
            "fx_data_view.png", [&] { return std::make_unique<CFloatingFxData>(sampleSources); },
            L"JOV2 FX Data View", "JOV2 FX Data View", 3),
        boardShot(
            "xh_viewer.png", [] { return std::make_unique<CFloatingJOVXHViewer>(); }, L"JOVXH View",
            "JOVXH View", 4),
        {"tray_menu.png",
         [&] {
             menuOwner = std::make_unique<CWnd>();
             menuOwner->Create(L"tray menu owner");
             trayMenu.Track(menuOwner->m_hWnd, POINT{700, 300});
         },
         [](jov::test::VirtualDesktop& d) { return d.FindPopupMenu(10s); }},
    };

    std::promise<DWORD> started;
    std::thread gui([&] {
        if (jov::ui::StartToolkit() != jov::ui::ToolkitStart::Started) {
            started.set_value(0);
            return;
        }
        started.set_value(GetCurrentThreadId());
        jov::ui::RunToolkitLoop([&](MSG& msg) {
            if (msg.message == kShow) shots[msg.wParam].show();
        });
        floating.reset();
        boards.clear();
        tray.reset();
        menuOwner.reset();
        jov::ui::StopToolkit();
    });
    const DWORD guiThread = started.get_future().get();
    int failures = 0;
    for (std::size_t i = 0; guiThread && i < shots.size(); ++i) {
        PostThreadMessage(guiThread, kShow, i, 0);
        unsigned long window = shots[i].find(desktop);
        std::this_thread::sleep_for(200ms);  // let the window paint
        const std::filesystem::path file = folder / shots[i].file;
        if (window && desktop.SaveScreenshot(window, file)) {
            std::printf("%s\n", file.string().c_str());
        } else {
            std::fprintf(stderr, "gui_screenshots: no window for %s\n", shots[i].file.c_str());
            ++failures;
        }
    }
    if (guiThread) PostThreadMessage(guiThread, WM_QUIT, 0, 0);
    gui.join();
    SetGlobalOptions(nullptr);
    return guiThread && failures == 0 ? 0 : 1;
}
