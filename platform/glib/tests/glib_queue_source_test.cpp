// A GLib main loop serving a thread's message queue, with a modal loop open inside a handler.

#include <atomic>
#include <future>
#include <thread>

#include <gtest/gtest.h>

#include "platform/glib/glib_queue_source.h"
#include "platform/win/event.h"
#include "platform/win/handle.h"
#include "platform/win/messages.h"
#include "platform/win/thread_id.h"
#include "platform/win/window.h"

namespace {

constexpr DWORD kWait = 5000;
constexpr UINT WM_DOUBLE = WM_USER + 1;
constexpr UINT WM_OPEN_MODAL = WM_APP + 1;
constexpr UINT WM_WORK = WM_APP + 2;
constexpr UINT WM_END = WM_APP + 3;

class CDoublingWnd : public CWnd {
  public:
    std::atomic<int> doubled{0};

  private:
    LRESULT OnDouble(WPARAM wParam, LPARAM) {
        ++doubled;
        return static_cast<LRESULT>(wParam * 2);
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CDoublingWnd, CWnd)
ON_MESSAGE(WM_DOUBLE, OnDouble)
END_MESSAGE_MAP()

// The thread whose main loop is GLib's; what it saw inside and outside its modal loop.
struct GlibThread {
    CDoublingWnd window;
    std::promise<std::pair<DWORD, HWND>> started;
    CEvent modalOpen{FALSE, TRUE};
    CEvent modalClosed{FALSE, TRUE};
    std::atomic<int> workOutside{0}, workInModal{0}, ticksInModal{0};
    std::atomic<bool> modalEndedInTime{false};
    std::atomic<int> exitCode{-1};

    struct ModalState {
        GlibThread* thread;
        GMainLoop* loop;
    };
    // Ends the modal loop once a post, two timer ticks and a cross-thread send were served in it.
    static gboolean CheckModal(gpointer data) {
        auto* state = static_cast<ModalState*>(data);
        GlibThread& thread = *state->thread;
        if (thread.workInModal >= 1 && thread.ticksInModal >= 2 && thread.window.doubled >= 2) {
            thread.modalEndedInTime = true;
            g_main_loop_quit(state->loop);
        }
        return G_SOURCE_CONTINUE;
    }

    void Run() {
        GMainContext* context = g_main_context_new();
        g_main_context_push_thread_default(context);
        GMainLoop* loop = g_main_loop_new(context, FALSE);
        bool inModal = false;
        {
            jov::glib::GlibQueueSource source(
                context,
                [&](MSG& msg) {
                    if (msg.message == WM_WORK) ++(inModal ? workInModal : workOutside);
                    if (msg.message == WM_TIMER && inModal) ++ticksInModal;
                    if (msg.message == WM_END) PostQuitMessage(5);
                    if (msg.message == WM_OPEN_MODAL) {
                        // A modal loop inside this handler, as a dialog runs one: the source must
                        // keep serving the queue while it is open.
                        inModal = true;
                        const UINT_PTR timer = ::SetTimer(nullptr, 0, 15, nullptr);
                        GMainLoop* modal = g_main_loop_new(context, FALSE);
                        ModalState state{this, modal};
                        GSource* check = g_timeout_source_new(5);
                        g_source_set_callback(check, &GlibThread::CheckModal, &state, nullptr);
                        g_source_attach(check, context);
                        GSource* limit = g_timeout_source_new(10000);
                        g_source_set_callback(
                            limit,
                            [](gpointer loop) -> gboolean {
                                g_main_loop_quit(static_cast<GMainLoop*>(loop));
                                return G_SOURCE_REMOVE;
                            },
                            modal, nullptr);
                        g_source_attach(limit, context);
                        modalOpen.SetEvent();
                        g_main_loop_run(modal);
                        g_source_destroy(check);
                        g_source_unref(check);
                        g_source_destroy(limit);
                        g_source_unref(limit);
                        g_main_loop_unref(modal);
                        ::KillTimer(nullptr, timer);
                        inModal = false;
                        modalClosed.SetEvent();
                    } else if (msg.message != WM_OPEN_MODAL) {
                        DispatchMessage(&msg);
                    }
                },
                [&](int code) {
                    exitCode = code;
                    g_main_loop_quit(loop);
                });
            if (!source.IsAttached() || !window.Create(L"glib target")) {
                started.set_value({0, nullptr});
            } else {
                started.set_value({GetCurrentThreadId(), window.m_hWnd});
                g_main_loop_run(loop);
                window.DestroyWindow();
            }
        }
        g_main_loop_unref(loop);
        g_main_context_pop_thread_default(context);
        g_main_context_unref(context);
    }
};

}  // namespace

TEST(GlibQueueSourceTest, GlibLoopServesPostsTimersAndSendsAlsoInsideAModalLoop) {
    GlibThread glib;
    auto startedFuture = glib.started.get_future();
    std::thread thread([&] { glib.Run(); });
    const auto [threadId, hwnd] = startedFuture.get();
    ASSERT_NE(threadId, 0u);

    // Served by the main loop.
    ASSERT_TRUE(PostThreadMessage(threadId, WM_WORK, 0, 0));
    EXPECT_EQ(SendMessage(hwnd, WM_DOUBLE, 4, 0), 8);

    // Inside the modal loop: a post, timer ticks and a send from this thread are all served.
    ASSERT_TRUE(PostThreadMessage(threadId, WM_OPEN_MODAL, 0, 0));
    ASSERT_EQ(WaitForSingleObject(glib.modalOpen, kWait), WAIT_OBJECT_0);
    ASSERT_TRUE(PostThreadMessage(threadId, WM_WORK, 0, 0));
    EXPECT_EQ(SendMessage(hwnd, WM_DOUBLE, 21, 0), 42);
    ASSERT_EQ(WaitForSingleObject(glib.modalClosed, 15000), WAIT_OBJECT_0);

    // WM_QUIT reaches the quit handler, which ends the main loop.
    ASSERT_TRUE(PostThreadMessage(threadId, WM_END, 0, 0));
    thread.join();
    EXPECT_EQ(glib.workOutside, 1);
    EXPECT_EQ(glib.workInModal, 1);
    EXPECT_GE(glib.ticksInModal, 2);
    EXPECT_EQ(glib.window.doubled, 2);
    EXPECT_TRUE(glib.modalEndedInTime) << "the modal loop ran out its time limit";
    EXPECT_EQ(glib.exitCode, 5);
}

// A loop run inside a handler with a source of its own, as a sheet's loop runs inside the
// program's: the quit posted while it runs ends it, not the loop around it.
TEST(GlibQueueSourceTest, AQuitPostedInsideANestedLoopEndsThatLoopAlone) {
    std::promise<DWORD> started;
    auto startedFuture = started.get_future();
    CEvent nestedClosed{FALSE, TRUE};
    std::atomic<int> nestedCode{-1}, outerCode{-1}, workInNested{0}, workAfter{0};
    std::thread thread([&] {
        GMainContext* context = g_main_context_new();
        g_main_context_push_thread_default(context);
        GMainLoop* loop = g_main_loop_new(context, FALSE);
        bool nestedEnded = false;
        {
            jov::glib::GlibQueueSource source(
                context,
                [&](MSG& msg) {
                    if (msg.message == WM_WORK) ++(nestedEnded ? workAfter : workInNested);
                    if (msg.message == WM_END) PostQuitMessage(5);
                    if (msg.message != WM_OPEN_MODAL) return;
                    GMainLoop* nested = g_main_loop_new(context, FALSE);
                    {
                        jov::glib::GlibQueueSource inner(
                            context,
                            [&](MSG& innerMsg) {
                                if (innerMsg.message == WM_WORK) {
                                    ++workInNested;
                                    PostQuitMessage(7);
                                }
                            },
                            [&](int code) {
                                nestedCode = code;
                                g_main_loop_quit(nested);
                            });
                        // A quit the outer source took would leave this loop running: the
                        // time limit ends it then.
                        GSource* limit = g_timeout_source_new(5000);
                        g_source_set_callback(
                            limit,
                            [](gpointer data) -> gboolean {
                                g_main_loop_quit(static_cast<GMainLoop*>(data));
                                return G_SOURCE_REMOVE;
                            },
                            nested, nullptr);
                        g_source_attach(limit, context);
                        PostThreadMessage(GetCurrentThreadId(), WM_WORK, 0, 0);
                        g_main_loop_run(nested);
                        g_source_destroy(limit);
                        g_source_unref(limit);
                    }
                    g_main_loop_unref(nested);
                    nestedEnded = true;
                    nestedClosed.SetEvent();
                },
                [&](int code) {
                    outerCode = code;
                    g_main_loop_quit(loop);
                });
            started.set_value(source.IsAttached() ? GetCurrentThreadId() : 0);
            if (source.IsAttached()) g_main_loop_run(loop);
        }
        g_main_loop_unref(loop);
        g_main_context_pop_thread_default(context);
        g_main_context_unref(context);
    });
    const DWORD threadId = startedFuture.get();
    ASSERT_NE(threadId, 0u);
    ASSERT_TRUE(PostThreadMessage(threadId, WM_OPEN_MODAL, 0, 0));
    EXPECT_EQ(WaitForSingleObject(nestedClosed, 10000), WAIT_OBJECT_0);
    PostThreadMessage(threadId, WM_WORK, 0, 0);
    PostThreadMessage(threadId, WM_END, 0, 0);
    thread.join();
    EXPECT_EQ(nestedCode, 7);
    EXPECT_EQ(outerCode, 5) << "the outer loop ended by its own quit";
    EXPECT_EQ(workInNested, 1);
    EXPECT_EQ(workAfter, 1) << "the outer loop went on after the nested one";
}
