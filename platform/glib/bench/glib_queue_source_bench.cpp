// What serving a thread's queue from a GLib main loop costs: a cross-thread SendMessage round
// trip to a window whose thread runs GetMessage, against one whose thread runs a GLib main loop
// with the queue's source.

#include <future>
#include <thread>

#include <benchmark/benchmark.h>

#include "platform/glib/glib_queue_source.h"
#include "platform/win/messages.h"
#include "platform/win/thread_id.h"
#include "platform/win/window.h"
#include "tests/support/echo_window.h"

namespace {

using jov::test::CEchoWnd;
using jov::test::WM_ECHO;

// A thread owning one echo window, served by GetMessage or by a GLib main loop; it ends on
// WM_QUIT.
class EchoThread {
public:
    explicit EchoThread(bool glib) {
        std::promise<std::pair<DWORD, HWND>> started;
        auto future = started.get_future();
        thread_ = std::thread([glib, &started] {
            CEchoWnd window;
            window.Create(L"echo");
            if (glib) {
                GMainContext* context = g_main_context_new();
                GMainLoop* loop = g_main_loop_new(context, FALSE);
                {
                    jov::glib::GlibQueueSource source(context, {}, [loop](int) { g_main_loop_quit(loop); });
                    started.set_value({GetCurrentThreadId(), window.m_hWnd});
                    g_main_loop_run(loop);
                }
                g_main_loop_unref(loop);
                g_main_context_unref(context);
            } else {
                started.set_value({GetCurrentThreadId(), window.m_hWnd});
                MSG msg;
                while (GetMessage(&msg, nullptr, 0, 0)) DispatchMessage(&msg);
            }
            window.DestroyWindow();
        });
        std::tie(threadId_, hwnd_) = future.get();
    }
    ~EchoThread() {
        PostThreadMessage(threadId_, WM_QUIT, 0, 0);
        thread_.join();
    }
    HWND hwnd() const { return hwnd_; }

private:
    std::thread thread_;
    DWORD threadId_ = 0;
    HWND hwnd_ = nullptr;
};

void SendRoundTrip(benchmark::State& state, bool glib) {
    EchoThread echo(glib);
    WPARAM value = 0;
    for (auto _ : state) {
        value = static_cast<WPARAM>(SendMessage(echo.hwnd(), WM_ECHO, value, 0));
        benchmark::DoNotOptimize(value);
    }
    if (value != static_cast<WPARAM>(state.iterations())) state.SkipWithError("an echo was lost");
}

void BM_SendToGetMessageThread(benchmark::State& state) { SendRoundTrip(state, false); }
void BM_SendToGlibLoopThread(benchmark::State& state) { SendRoundTrip(state, true); }

BENCHMARK(BM_SendToGetMessageThread)->UseRealTime();
BENCHMARK(BM_SendToGlibLoopThread)->UseRealTime();

}  // namespace
