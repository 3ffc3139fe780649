// The toolkit's deferred work on the thread's loop, on a virtual desktop of the test's own: a
// deferred call runs before the loop waits again, whether it was made on the thread or on
// another one; the thread's own messages and what a window receives are followed by idle
// events; and an idle handler that always asks for more still lets the loop wait.

#include <glib.h>
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/frame.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <thread>

#include "platform/ui/toolkit.h"
#include "platform/ui/toolkit_idle.h"
#include "platform/win/messages.h"
#include "platform/win/thread_id.h"
#include "tests/support/desktop/virtual_desktop.h"

using namespace std::chrono_literals;

namespace {

constexpr UINT kRun = WM_APP + 1;

// The times the loop's thread waited: each poll of the default context that may block. The
// idle rounds a test counts (on the loop's thread too), and the most of them between two waits.
std::atomic<int> gWaits{0};
std::atomic<int> gIdleRounds{0};
std::atomic<int> gMostIdleRoundsBetweenWaits{0};
int gIdleRoundsAtWait = 0;
GPollFunc gPoll = nullptr;

gint CountingPoll(GPollFD* fds, guint count, gint timeout) {
    if (timeout != 0) {
        ++gWaits;
        const int rounds = gIdleRounds.load();
        gMostIdleRoundsBetweenWaits =
            std::max(gMostIdleRoundsBetweenWaits.load(), rounds - gIdleRoundsAtWait);
        gIdleRoundsAtWait = rounds;
    }
    return gPoll(fds, count, timeout);
}

// Polls the condition until it holds or the time is up; what it waits for comes from another thread.
bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit = 10s) {
    for (const auto deadline = std::chrono::steady_clock::now() + limit; !condition();) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(10ms);
    }
    return true;
}

// A thread that holds the toolkit and runs its loop; Run hands it a function through its queue.
class LoopThread {
  public:
    LoopThread() {
        std::promise<DWORD> started;
        auto ready = started.get_future();
        thread_ = std::thread([&] {
            if (jov::ui::StartToolkit() != jov::ui::ToolkitStart::Started) {
                started.set_value(0);
                return;
            }
            // The thread's queue, before anyone posts to it.
            MSG peeked{};
            PeekMessage(&peeked, nullptr, 0, 0, PM_NOREMOVE);
            gPoll = g_main_context_get_poll_func(nullptr);
            g_main_context_set_poll_func(nullptr, &CountingPoll);
            started.set_value(GetCurrentThreadId());
            jov::ui::RunToolkitLoop([](MSG& msg) {
                if (msg.message == kRun)
                    (*reinterpret_cast<std::function<void()>*>(msg.lParam))();
                else
                    DispatchMessage(&msg);
            });
            g_main_context_set_poll_func(nullptr, gPoll);
            jov::ui::StopToolkit();
        });
        threadId_ = ready.get();
    }
    ~LoopThread() {
        if (threadId_) PostThreadMessage(threadId_, WM_QUIT, 0, 0);
        thread_.join();
    }
    bool Running() const { return threadId_ != 0; }
    std::thread::id Id() const { return thread_.get_id(); }
    // Runs the function on the loop's thread (without waiting); it must outlive its run.
    void Run(std::function<void()>& function) {
        PostThreadMessage(threadId_, kRun, 0, reinterpret_cast<LPARAM>(&function));
    }
    // Runs the function there and waits for it.
    void RunAndWait(const std::function<void()>& function) {
        std::promise<void> done;
        std::function<void()> call = [&] {
            function();
            done.set_value();
        };
        Run(call);
        done.get_future().wait();
    }

  private:
    std::thread thread_;
    DWORD threadId_ = 0;
};

// What the handlers on the loop's thread record lives in the fixture, which outlives the loop.
class ToolkitIdleDesktopTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!desktop_.Start(false)) GTEST_SKIP() << "Xvfb cannot run here";
        loop_ = std::make_unique<LoopThread>();
        ASSERT_TRUE(loop_->Running());
    }
    void TearDown() override {
        if (frame_) loop_->RunAndWait([&] { frame_->Destroy(); });
        loop_.reset();
    }
    // On the loop's thread: from now on the application's idle events are counted, and the
    // loop's waits noted at the first.
    void CountIdleEvents() {
        wxTheApp->Bind(wxEVT_IDLE, [&](wxIdleEvent& event) {
            event.Skip();
            if (idleEvents_++ == 0) waitsAtFirstIdle_ = gWaits.load();
        });
    }

    jov::test::VirtualDesktop desktop_;
    std::unique_ptr<LoopThread> loop_;
    wxFrame* frame_ = nullptr;
    std::atomic<int> idleEvents_{0};
    std::atomic<int> waitsAtFirstIdle_{-1};
    std::atomic<int> waitsAtCall_{-1};
    std::atomic<int> waitsAtRun_{-1};
    std::atomic<bool> ran_{false};
    std::thread::id ranOn_;
};

struct CallAfterCase {
    const char* name;
    bool madeOnTheLoopsThread;
};

class ToolkitIdleCallAfterTest : public ToolkitIdleDesktopTest,
                                 public ::testing::WithParamInterface<CallAfterCase> {};

TEST_P(ToolkitIdleCallAfterTest, ADeferredCallRunsOnTheLoopsThreadBeforeTheLoopWaitsAgain) {
    // The loop has nothing else to do: it waits, and no event comes to it but the call.
    std::this_thread::sleep_for(200ms);
    std::function<void()> call = [&] {
        waitsAtCall_ = gWaits.load();
        wxTheApp->CallAfter([&] {
            ranOn_ = std::this_thread::get_id();
            waitsAtRun_ = gWaits.load();
            ran_ = true;
        });
    };
    if (GetParam().madeOnTheLoopsThread)
        loop_->Run(call);
    else
        call();
    ASSERT_TRUE(WaitUntil([&] { return ran_.load(); })) << "the call never ran";
    EXPECT_EQ(ranOn_, loop_->Id());
    EXPECT_EQ(waitsAtRun_.load(), waitsAtCall_.load()) << "the loop waited before it ran the call";
}

INSTANTIATE_TEST_SUITE_P(Callers, ToolkitIdleCallAfterTest,
                         ::testing::Values(CallAfterCase{"OnTheLoopsThread", true},
                                           CallAfterCase{"OnAnotherThread", false}),
                         [](const ::testing::TestParamInfo<CallAfterCase>& info) { return info.param.name; });

TEST_F(ToolkitIdleDesktopTest, TheThreadsOwnMessagesAreFollowedByIdleEventsBeforeTheLoopWaits) {
    std::this_thread::sleep_for(200ms);
    // A message that asks nothing of the toolkit's windows.
    std::function<void()> message = [&] {
        waitsAtCall_ = gWaits.load();
        CountIdleEvents();
    };
    loop_->Run(message);
    ASSERT_TRUE(WaitUntil([&] { return idleEvents_.load() > 0; })) << "no idle event came";
    EXPECT_EQ(waitsAtFirstIdle_.load(), waitsAtCall_.load()) << "the loop waited before the idle event";
}

TEST_F(ToolkitIdleDesktopTest, WhatAWindowReceivesIsFollowedByIdleEvents) {
    loop_->RunAndWait([&] {
        frame_ = new wxFrame(nullptr, wxID_ANY, "idle frame", wxPoint(100, 100), wxSize(300, 200));
        frame_->Show();
    });
    const unsigned long window = desktop_.FindWindow("idle frame", 10s);
    ASSERT_NE(window, 0u);
    std::this_thread::sleep_for(300ms);  // what showing it brought is over
    loop_->RunAndWait([&] { CountIdleEvents(); });
    std::this_thread::sleep_for(300ms);  // the idle events that follow that message
    const int before = idleEvents_.load();
    // The pointer comes into the window: the toolkit gets events, and no message comes.
    desktop_.PointAt(window);
    EXPECT_TRUE(WaitUntil([&] { return idleEvents_.load() > before; })) << "no idle event came";
}

TEST_F(ToolkitIdleDesktopTest, AnIdleHandlerThatAlwaysAsksForMoreStillLetsTheLoopWait) {
    constexpr int kRounds = jov::ui::ToolkitIdle::kRoundsBeforePause;
    int waitsBefore = 0;
    loop_->RunAndWait([&] {
        waitsBefore = gWaits.load();
        wxTheApp->Bind(wxEVT_IDLE, [](wxIdleEvent& event) {
            event.RequestMore();
            ++gIdleRounds;
        });
    });
    // The handler keeps getting idle events, and the loop keeps waiting in between.
    EXPECT_TRUE(WaitUntil([&] {
        return gWaits.load() > waitsBefore + 5 && gIdleRounds.load() > 5 * kRounds;
    })) << "waits "
        << gWaits.load() - waitsBefore << ", idle rounds " << gIdleRounds.load();
    EXPECT_LE(gMostIdleRoundsBetweenWaits.load(), kRounds);
}

}  // namespace
