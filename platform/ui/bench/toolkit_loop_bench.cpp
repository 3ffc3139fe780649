// What the toolkit on the GUI thread costs a worker: a cross-thread SendMessage round trip to a
// window whose thread runs the platform's headless loop, against one whose thread holds the GUI
// toolkit (on a virtual display of the benchmark's own) and runs its GLib loop, and the same
// while that thread holds a popup menu open (its modal loop serves the queue then).

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

#include <benchmark/benchmark.h>

#include "platform/ui/popup_menu.h"
#include "platform/ui/toolkit.h"
#include "platform/win/messages.h"
#include "platform/win/thread_id.h"
#include "platform/win/window.h"
#include "tests/support/desktop/virtual_desktop.h"
#include "tests/support/echo_window.h"

namespace {

using jov::test::WM_ECHO;

using jov::test::EchoThread;

// Thread messages to the echo thread: open the menu (its owner's handle in lParam), close it.
constexpr UINT kOpenMenu = WM_APP + 1;
constexpr UINT kCloseMenu = WM_APP + 2;
// Posted after kOpenMenu, so handled inside the open menu's loop: it marks the menu open.
constexpr UINT kMarkMenuOpen = WM_APP + 3;
std::atomic<bool> gMenuOpen{false};

// The menu held open on the echo thread; used on that thread only.
jov::ui::PopupMenu& BenchMenu() {
    static jov::ui::PopupMenu menu;
    if (menu.GetItems().empty()) {
        menu.AppendItem(40001, L"Stock Manager");
        menu.AppendItem(40002, L"Exit");
    }
    return menu;
}

// Serves the echo thread's queue from the toolkit's loop when the toolkit starts on it (else
// from GetMessage); `started` tells which.
EchoThread::Serve ServeWithToolkit(bool& started) {
    return [&started](const std::function<void()>& ready) {
        started = jov::ui::StartToolkit() == jov::ui::ToolkitStart::Started;
        if (!started) return jov::test::ServeWithGetMessage(ready);
        ready();
        jov::ui::RunToolkitLoop([](MSG& msg) {
            if (msg.message == kOpenMenu)
                BenchMenu().Track(reinterpret_cast<HWND>(msg.lParam), POINT{100, 100});
            else if (msg.message == kMarkMenuOpen)
                gMenuOpen = BenchMenu().IsTracking();
            else if (msg.message == kCloseMenu)
                BenchMenu().Dismiss();
            else
                DispatchMessage(&msg);
        });
        jov::ui::StopToolkit();
    };
}

void RoundTrips(benchmark::State& state, EchoThread& echo) {
    WPARAM value = 0;
    for (auto _ : state) {
        value = static_cast<WPARAM>(SendMessage(echo.Window(), WM_ECHO, value, 0));
        benchmark::DoNotOptimize(value);
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_SendMessageHeadlessLoop(benchmark::State& state) {
    EchoThread echo;
    RoundTrips(state, echo);
}
BENCHMARK(BM_SendMessageHeadlessLoop)->UseRealTime();

// The toolkit starts once per process: one display and one echo thread serve every run; null
// when there is no display for it.
EchoThread* ToolkitEcho() {
    static jov::test::VirtualDesktop desktop;
    static bool toolkit = false;
    static bool display = desktop.Start(false);
    static EchoThread echo(display ? ServeWithToolkit(toolkit) : EchoThread::Serve{});
    return toolkit ? &echo : nullptr;
}

void BM_SendMessageToolkitLoop(benchmark::State& state) {
    EchoThread* echo = ToolkitEcho();
    if (!echo) {
        state.SkipWithError("no display for the toolkit (Xvfb)");
        return;
    }
    RoundTrips(state, *echo);
}
BENCHMARK(BM_SendMessageToolkitLoop)->UseRealTime();

void BM_SendMessageToolkitLoopMenuOpen(benchmark::State& state) {
    EchoThread* echo = ToolkitEcho();
    if (!echo) {
        state.SkipWithError("no display for the toolkit (Xvfb)");
        return;
    }
    const DWORD thread = GetWindowThreadProcessId(echo->Window(), nullptr);
    gMenuOpen = false;
    PostThreadMessage(thread, kOpenMenu, 0, reinterpret_cast<LPARAM>(echo->Window()));
    PostThreadMessage(thread, kMarkMenuOpen, 0, 0);
    for (int wait = 0; wait < 500 && !gMenuOpen; ++wait)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (!gMenuOpen) {
        state.SkipWithError("the menu did not open");
        return;
    }
    RoundTrips(state, *echo);
    PostThreadMessage(thread, kCloseMenu, 0, 0);
}
BENCHMARK(BM_SendMessageToolkitLoopMenuOpen)->UseRealTime();

}  // namespace
