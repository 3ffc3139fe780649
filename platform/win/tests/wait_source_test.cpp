// Outside descriptors watched by a thread's message waits, and a foreign loop serving a queue.

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <thread>

#include <gtest/gtest.h>

#include "platform/win/messages.h"
#include "platform/win/thread_id.h"
#include "platform/win/thread_queue_driver.h"

namespace {

using std::chrono::milliseconds;

constexpr UINT WM_WORK = WM_APP + 11;

// An eventfd that one thread signals and the watching thread reads.
class Signal {
  public:
    Signal() : fd_(eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {}
    ~Signal() { ::close(fd_); }
    int fd() const { return fd_; }
    void Raise() const {
        const std::uint64_t one = 1;
        EXPECT_EQ(::write(fd_, &one, sizeof one), static_cast<ssize_t>(sizeof one));
    }
    void Take() const {
        std::uint64_t value;
        [[maybe_unused]] ssize_t n = ::read(fd_, &value, sizeof value);
    }

  private:
    int fd_;
};

// Runs the calling thread's message loop until `done` holds or 5 s pass; a thread timer keeps
// the wait short so that the deadline is seen.
template <typename Done>
bool PumpUntil(Done done, int* posted = nullptr) {
    const UINT_PTR tick = ::SetTimer(nullptr, 0, 20, nullptr);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    MSG msg;
    while (!done() && std::chrono::steady_clock::now() < deadline && GetMessage(&msg, nullptr, 0, 0))
        if (msg.message == WM_WORK && posted) ++*posted;
    ::KillTimer(nullptr, tick);
    return done();
}

}  // namespace

TEST(MessageWaitSourceTest, ThreadServesEveryReadyDescriptorBesideItsQueue) {
    Signal first, second, third;
    int reads[3] = {};
    ASSERT_TRUE(jov::win::AddMessageWaitSource(first.fd(), [&] { first.Take(), ++reads[0]; }));
    ASSERT_TRUE(jov::win::AddMessageWaitSource(second.fd(), [&] { second.Take(), ++reads[1]; }));
    ASSERT_TRUE(jov::win::AddMessageWaitSource(third.fd(), [&] { third.Take(), ++reads[2]; }));
    const DWORD me = GetCurrentThreadId();
    std::thread other([&] {
        std::this_thread::sleep_for(milliseconds(30));  // while the owner waits
        first.Raise();
        third.Raise();
        PostThreadMessage(me, WM_WORK, 0, 0);
    });
    int posted = 0;
    EXPECT_TRUE(PumpUntil([&] { return reads[0] == 1 && reads[2] == 1 && posted == 1; }, &posted));
    other.join();
    EXPECT_EQ(reads[1], 0);

    // A removed descriptor is no longer served; the others still are.
    EXPECT_TRUE(jov::win::RemoveMessageWaitSource(first.fd()));
    EXPECT_FALSE(jov::win::RemoveMessageWaitSource(first.fd()));
    first.Raise();
    second.Raise();
    EXPECT_TRUE(PumpUntil([&] { return reads[1] == 1; }));
    EXPECT_EQ(reads[0], 1);
    // Adding a watched descriptor again replaces its handler.
    int replaced = 0;
    EXPECT_TRUE(jov::win::AddMessageWaitSource(third.fd(), [&] { third.Take(), ++replaced; }));
    third.Raise();
    EXPECT_TRUE(PumpUntil([&] { return replaced == 1; }));
    EXPECT_EQ(reads[2], 1);
    EXPECT_TRUE(jov::win::RemoveMessageWaitSource(second.fd()));
    EXPECT_TRUE(jov::win::RemoveMessageWaitSource(third.fd()));
}

TEST(MessageWaitSourceTest, SourceRemovedByAnotherInTheSameWakeIsNotCalled) {
    // Both are ready before the thread waits; whichever runs first removes the other.
    Signal a, b;
    int calls = 0;
    ASSERT_TRUE(jov::win::AddMessageWaitSource(
        a.fd(), [&] { a.Take(), ++calls, jov::win::RemoveMessageWaitSource(b.fd()); }));
    ASSERT_TRUE(jov::win::AddMessageWaitSource(
        b.fd(), [&] { b.Take(), ++calls, jov::win::RemoveMessageWaitSource(a.fd()); }));
    a.Raise();
    b.Raise();
    EXPECT_TRUE(PumpUntil([&] { return calls > 0; }));
    PostThreadMessage(GetCurrentThreadId(), WM_WORK, 0, 0);
    int posted = 0;
    EXPECT_TRUE(PumpUntil([&] { return posted == 1; }, &posted));
    EXPECT_EQ(calls, 1);
    jov::win::RemoveMessageWaitSource(a.fd());
    jov::win::RemoveMessageWaitSource(b.fd());
}

TEST(MessageWaitSourceTest, DescriptorsThatCannotBeWatchedAreRefused) {
    EXPECT_FALSE(jov::win::AddMessageWaitSource(-1, [] {}));
    Signal signal;
    EXPECT_FALSE(jov::win::AddMessageWaitSource(signal.fd(), nullptr));
    // A regular file is always ready: epoll refuses it.
    char name[] = "/tmp/jov-wait-source-XXXXXX";
    const int file = mkstemp(name);
    ASSERT_GE(file, 0);
    unlink(name);
    EXPECT_FALSE(jov::win::AddMessageWaitSource(file, [] {}));
    ::close(file);
}

TEST(ThreadQueueDriverTest, ForeignLoopSeesWorkTimersAndQuit) {
    std::thread owner([] {
        jov::win::ThreadQueueDriver driver;
        ASSERT_GE(driver.Descriptor(), 0);
        int quitCode = -1;
        // Nothing queued yet (the first wake-up of a new driver is spurious and drains nothing).
        EXPECT_TRUE(driver.Drain({}, 10, &quitCode));
        EXPECT_EQ(driver.MillisecondsToWork(), -1);
        const UINT_PTR timer = ::SetTimer(nullptr, 0, 300, nullptr);
        const int toTimer = driver.MillisecondsToWork();
        EXPECT_GT(toTimer, 0);
        EXPECT_LE(toTimer, 300);

        // Another thread's post wakes the descriptor and is handed out by Drain, at most
        // maxMessages at a time.
        const DWORD me = GetCurrentThreadId();
        std::thread([me] {
            for (WPARAM i = 1; i <= 3; ++i) PostThreadMessage(me, WM_WORK, i, 0);
        }).join();
        pollfd ready{driver.Descriptor(), POLLIN, 0};
        EXPECT_EQ(poll(&ready, 1, 5000), 1);
        EXPECT_EQ(driver.MillisecondsToWork(), 0);
        std::vector<WPARAM> seen;
        auto record = [&](MSG& msg) {
            if (msg.message == WM_WORK) seen.push_back(msg.wParam);
        };
        EXPECT_TRUE(driver.Drain(record, 2, &quitCode));
        EXPECT_EQ(seen, (std::vector<WPARAM>{1, 2}));
        EXPECT_TRUE(driver.Drain(record, 10, &quitCode));
        EXPECT_EQ(seen, (std::vector<WPARAM>{1, 2, 3}));

        // The timer's tick comes through Drain once it is due.
        bool ticked = false;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!ticked && std::chrono::steady_clock::now() < deadline) {
            pollfd wait{driver.Descriptor(), POLLIN, 0};
            poll(&wait, 1, driver.MillisecondsToWork());
            driver.Drain([&](MSG& msg) { ticked |= msg.message == WM_TIMER && msg.wParam == timer; }, 10,
                         &quitCode);
        }
        EXPECT_TRUE(ticked);
        ::KillTimer(nullptr, timer);

        PostQuitMessage(7);
        EXPECT_FALSE(driver.Drain({}, 10, &quitCode));
        EXPECT_EQ(quitCode, 7);
    });
    owner.join();
}
