// The global hot-key listener: its key table without a display, and real grabs on a virtual X
// desktop of the test's own.

#include "engine/gui/hotkey_handler.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "tests/support/desktop/virtual_desktop.h"

namespace {

using namespace std::chrono_literals;

TEST(HotkeyHandlerTest, AddingAKeyTwiceKeepsTheFirstIndexAndCallback) {
    CHotkeyHandler handler;
    int first = -1, second = -1, third = -1;
    handler.AddHotkey(
        'S', [](std::int64_t) -> long { return 1; }, &first);
    handler.AddHotkey(
        'Q', [](std::int64_t) -> long { return 2; }, &second);
    handler.AddHotkey(
        'S', [](std::int64_t) -> long { return 3; }, &third);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
    EXPECT_EQ(third, 0);
    auto entries = handler.GetEntries();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].callback(0), 1);
    EXPECT_EQ(entries[0].modifiers, 7);

    // A freed entry is taken by the next add.
    handler.FreeEntry(0);
    handler.FreeEntry(9);  // outside the table: nothing
    int reused = -1;
    handler.AddHotkey(
        'Z', [](std::int64_t) -> long { return 4; }, &reused);
    EXPECT_EQ(reused, 0);
    EXPECT_EQ(handler.GetEntries()[0].key, 'Z');
    EXPECT_EQ(handler.RemoveHotkey(0), CHotkeyHandler::kNotRegistered);
}

TEST(HotkeyHandlerTest, AtomNamesEndInModifiersAndKey) {
    CString name = CHotkeyHandler::AtomName(7, 'Q');
    EXPECT_EQ(name.Right(9), CString(L"-00070051"));
    EXPECT_EQ(CHotkeyHandler::AtomName(7, 'Q'), name);  // the same in every run
}

TEST(HotkeyHandlerTest, AnEmptyTableIsNeverStarted) {
    CHotkeyHandler handler;
    handler.Start();
    EXPECT_FALSE(handler.IsRunning());
}

TEST(HotkeyHandlerTest, WithoutADisplayTheStartReportsNoListener) {
    CHotkeyHandler handler;
    int index = 0;
    handler.AddHotkey(
        'S', [](std::int64_t) -> long { return 0; }, &index);
    handler.Start();  // the tests run with DISPLAY unset
    EXPECT_TRUE(handler.IsRunning());
    EXPECT_EQ(handler.GetResult(), CHotkeyHandler::kNoWindowClass);
    EXPECT_FALSE(handler.HasListenerThread());
    handler.Stop();
    EXPECT_FALSE(handler.IsRunning());
}

class HotkeyDesktopTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!desktop_.Start(false)) GTEST_SKIP() << "Xvfb cannot run here";
    }
    jov::test::VirtualDesktop desktop_;
};

bool WaitFor(const std::function<bool()>& done, std::chrono::milliseconds limit) {
    for (auto deadline = std::chrono::steady_clock::now() + limit; !done();) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(10ms);
    }
    return true;
}

TEST_F(HotkeyDesktopTest, EachPressCallsItsCallbackOnce) {
    CHotkeyHandler handler;
    std::atomic<int> s{0}, q{0};
    int index = 0;
    handler.AddHotkey(
        'Q', [&](std::int64_t) -> long { return ++q; }, &index);
    handler.AddHotkey(
        'S', [&](std::int64_t) -> long { return ++s; }, &index);
    handler.Start();
    ASSERT_EQ(handler.GetResult(), CHotkeyHandler::kRunning);
    ASSERT_TRUE(handler.HasListenerThread());
    for (const auto& entry : handler.GetEntries()) EXPECT_NE(entry.atom, 0u);

    desktop_.PressChord({"Control_L", "Alt_L", "Shift_L", "s"});
    ASSERT_TRUE(WaitFor([&] { return s.load() == 1; }, 5s));
    desktop_.PressChord({"Control_L", "Shift_L", "s"});  // not the whole chord: nothing
    desktop_.PressChord({"Control_L", "Alt_L", "Shift_L", "q"});
    ASSERT_TRUE(WaitFor([&] { return q.load() == 1; }, 5s));
    EXPECT_EQ(s.load(), 1);

    // A freed entry is no longer dispatched.
    handler.FreeEntry(1);
    desktop_.PressChord({"Control_L", "Alt_L", "Shift_L", "s"});
    desktop_.PressChord({"Control_L", "Alt_L", "Shift_L", "q"});
    ASSERT_TRUE(WaitFor([&] { return q.load() == 2; }, 5s));
    EXPECT_EQ(s.load(), 1);

    handler.Stop();
    EXPECT_FALSE(handler.IsRunning());
    // The grabs are gone: another client may take the keys now.
    EXPECT_TRUE(desktop_.GrabChordAsOtherClient("q"));
}

TEST_F(HotkeyDesktopTest, AKeyHeldByAnotherClientStopsEveryKey) {
    ASSERT_TRUE(desktop_.GrabChordAsOtherClient("z"));
    CHotkeyHandler handler;
    std::atomic<int> calls{0};
    int index = 0;
    for (WORD key : {'Q', 'S', 'Z'})
        handler.AddHotkey(
            key, [&](std::int64_t) -> long { return ++calls; }, &index);
    handler.Start();
    EXPECT_EQ(handler.GetResult(), CHotkeyHandler::kKeyNotRegistered);
    EXPECT_FALSE(handler.HasListenerThread());
    for (const auto& entry : handler.GetEntries()) EXPECT_EQ(entry.atom, 0u);
    desktop_.PressChord({"Control_L", "Alt_L", "Shift_L", "s"});
    std::this_thread::sleep_for(300ms);
    EXPECT_EQ(calls.load(), 0);
}

TEST_F(HotkeyDesktopTest, AListenerStuckInACallbackIsLeftAfterTheStopsLimit) {
    std::atomic<bool> release{false};
    std::atomic<bool> entered{false};
    {
        CHotkeyHandler handler;
        int index = 0;
        handler.AddHotkey(
            'S',
            [&](std::int64_t) -> long {
                entered = true;
                for (int i = 0; i < 1000 && !release; ++i) std::this_thread::sleep_for(10ms);
                return 0;
            },
            &index);
        handler.Start();
        ASSERT_EQ(handler.GetResult(), CHotkeyHandler::kRunning);
        desktop_.PressChord({"Control_L", "Alt_L", "Shift_L", "s"});
        ASSERT_TRUE(WaitFor([&] { return entered.load(); }, 5s));
        auto started = std::chrono::steady_clock::now();
        handler.Stop();
        auto waited = std::chrono::steady_clock::now() - started;
        EXPECT_GE(waited, 2900ms);
        EXPECT_LT(waited, 6s);
        EXPECT_FALSE(handler.IsRunning());
    }
    // The listener ends on its own once its callback returns; nothing it touches is gone.
    release = true;
    std::this_thread::sleep_for(200ms);
}

}  // namespace
