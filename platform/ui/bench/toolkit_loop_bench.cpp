// What the toolkit on the GUI thread costs a worker: a cross-thread SendMessage round trip to a
// window whose thread runs the platform's headless loop, against one whose thread holds the GUI
// toolkit (on a virtual display of the benchmark's own) and runs its GLib loop.

#include <future>
#include <thread>

#include <benchmark/benchmark.h>

#include "platform/ui/toolkit.h"
#include "platform/win/messages.h"
#include "platform/win/thread_id.h"
#include "platform/win/window.h"
#include "tests/support/echo_window.h"
#include "tests/support/desktop/virtual_desktop.h"

namespace {

using jov::test::WM_ECHO;

using jov::test::EchoThread;

// Serves the echo thread's queue from the toolkit's loop when the toolkit starts on it (else
// from GetMessage); `started` tells which.
EchoThread::Serve ServeWithToolkit(bool& started) {
    return [&started](const std::function<void()>& ready) {
        started = jov::ui::StartToolkit() == jov::ui::ToolkitStart::Started;
        if (!started) return jov::test::ServeWithGetMessage(ready);
        ready();
        jov::ui::RunToolkitLoop([](MSG& msg) { DispatchMessage(&msg); });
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

void BM_SendMessageToolkitLoop(benchmark::State& state) {
    // The toolkit starts once per process: one display and one echo thread serve every run.
    static jov::test::VirtualDesktop desktop;
    static bool toolkit = false;
    static bool display = desktop.Start(false);
    static EchoThread echo(display ? ServeWithToolkit(toolkit) : EchoThread::Serve{});
    if (!toolkit) {
        state.SkipWithError("no display for the toolkit (Xvfb)");
        return;
    }
    RoundTrips(state, echo);
}
BENCHMARK(BM_SendMessageToolkitLoop)->UseRealTime();

}  // namespace
