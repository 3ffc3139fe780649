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

using jov::test::WM_ECHO;

// Serves the echo thread's queue from a GLib main loop of its own.
void ServeWithGlib(const std::function<void()>& ready) {
    GMainContext* context = g_main_context_new();
    GMainLoop* loop = g_main_loop_new(context, FALSE);
    {
        jov::glib::GlibQueueSource source(context, {}, [loop](int) { g_main_loop_quit(loop); });
        ready();
        g_main_loop_run(loop);
    }
    g_main_loop_unref(loop);
    g_main_context_unref(context);
}

void SendRoundTrip(benchmark::State& state, bool glib) {
    jov::test::EchoThread echo(glib ? ServeWithGlib : jov::test::EchoThread::Serve{});
    WPARAM value = 0;
    for (auto _ : state) {
        value = static_cast<WPARAM>(SendMessage(echo.Window(), WM_ECHO, value, 0));
        benchmark::DoNotOptimize(value);
    }
    if (value != static_cast<WPARAM>(state.iterations())) state.SkipWithError("an echo was lost");
}

void BM_SendToGetMessageThread(benchmark::State& state) { SendRoundTrip(state, false); }
void BM_SendToGlibLoopThread(benchmark::State& state) { SendRoundTrip(state, true); }

BENCHMARK(BM_SendToGetMessageThread)->UseRealTime();
BENCHMARK(BM_SendToGlibLoopThread)->UseRealTime();

}  // namespace
