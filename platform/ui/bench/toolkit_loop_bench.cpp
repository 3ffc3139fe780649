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

using jov::test::CEchoWnd;
using jov::test::WM_ECHO;

// A GUI thread with one echo window; it ends on WM_QUIT. `toolkit`: the thread holds the
// toolkit (false when it could not start it).
class EchoThread {
public:
    explicit EchoThread(bool toolkit) {
        std::promise<std::pair<DWORD, HWND>> started;
        auto future = started.get_future();
        thread_ = std::thread([this, toolkit, &started] {
            CEchoWnd window;
            window.Create(L"echo");
            if (toolkit && jov::ui::StartToolkit() == jov::ui::ToolkitStart::Started) {
                hasToolkit_ = true;
                started.set_value({GetCurrentThreadId(), window.m_hWnd});
                jov::ui::RunToolkitLoop([](MSG& msg) { DispatchMessage(&msg); });
                window.DestroyWindow();
                jov::ui::StopToolkit();
                return;
            }
            started.set_value({GetCurrentThreadId(), window.m_hWnd});
            MSG msg;
            while (GetMessage(&msg, nullptr, 0, 0)) DispatchMessage(&msg);
            window.DestroyWindow();
        });
        std::tie(threadId_, hwnd_) = future.get();
    }
    ~EchoThread() {
        PostThreadMessage(threadId_, WM_QUIT, 0, 0);
        thread_.join();
    }
    HWND Window() const { return hwnd_; }
    bool HasToolkit() const { return hasToolkit_; }

private:
    std::thread thread_;
    DWORD threadId_ = 0;
    HWND hwnd_ = nullptr;
    bool hasToolkit_ = false;
};

void RoundTrips(benchmark::State& state, EchoThread& echo) {
    WPARAM value = 0;
    for (auto _ : state) {
        value = static_cast<WPARAM>(SendMessage(echo.Window(), WM_ECHO, value, 0));
        benchmark::DoNotOptimize(value);
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_SendMessageHeadlessLoop(benchmark::State& state) {
    EchoThread echo(false);
    RoundTrips(state, echo);
}
BENCHMARK(BM_SendMessageHeadlessLoop)->UseRealTime();

void BM_SendMessageToolkitLoop(benchmark::State& state) {
    // The toolkit starts once per process: one display and one echo thread serve every run.
    static jov::test::VirtualDesktop desktop;
    static bool display = desktop.Start(false);
    static EchoThread echo(display);
    if (!echo.HasToolkit()) {
        state.SkipWithError("no display for the toolkit (Xvfb)");
        return;
    }
    RoundTrips(state, echo);
}
BENCHMARK(BM_SendMessageToolkitLoop)->UseRealTime();

}  // namespace
