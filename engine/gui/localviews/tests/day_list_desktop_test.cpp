// The day list on a virtual desktop, in-process with the engine's GUI thread: opened by the
// hidden frame's command, a source picked in its list with the keyboard, a record added shown
// after Refresh, every row copied with Ctrl+A and Ctrl+C, the field chooser's button drawn
// pressed while the chooser shows, Ctrl+R refreshing and Ctrl+S bringing up the frame's Add
// Symbol dialog.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "engine/gui/localviews/floating_day_list.h"
#include "engine/gui/localviews/tests/quiet_quote_set.h"
#include "engine/gui/tests/desktop_fixture.h"
#include "engine/gui/tests/door_gui_thread.h"
#include "engine/quotes/day_quote_thread.h"
#include "engine/quotes/options_quote_settings.h"
#include "platform/win/single_lock.h"
#include "tests/support/test_home.h"

using namespace std::chrono_literals;
using jov::test::WaitUntilTrue;

namespace {

using jov::localviews::test::MakeQuietSet;

constexpr int kEodhd = 16;
constexpr int kLastPrice = 100;
constexpr int kName = 112;

class DayListDesktopTest : public jov::test::DesktopFixture<DoorGuiThread> {
  protected:
    void SetUp() override {
        RegisterQuoteSetClass(kEodhd, MakeQuietSet);
        DesktopFixture::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        quoteSettings_ = std::make_unique<COptionsQuoteSettings>(*options_);
        SetQuoteSettings(quoteSettings_.get());
        quotes_ = std::make_unique<CDayQuoteThread>();
        Add(L"MSFT", 420.25, L"Microsoft Corp");
        Add(L"AAPL", 187.5, L"Apple Inc");
        Add(L"IBM", 140, L"");
        doc_.m_pDayQuote = quotes_.get();
        // The setting names EODHD2, one entry below EODHD, which has no set: the list starts on
        // EODHD, the first source whose set holds records.
        options_->SetStringOption(35, L"EODHD2");
    }
    void TearDown() override {
        DesktopFixture::TearDown();
        doc_.m_pDayQuote = nullptr;
        quotes_.reset();
        SetQuoteSettings(nullptr);
        RegisterQuoteSetClass(kEodhd, nullptr);
    }
    void Add(const wchar_t* symbol, double price, const wchar_t* name) {
        CDayQuote* set = quotes_->GetOrCreateQuoteSet(kEodhd);
        ASSERT_NE(set, nullptr);
        CSingleLock guard(&set->GetLock(), TRUE);
        ASSERT_TRUE(set->AddSymbol(symbol, nullptr));
        bool changed = false;
        set->Find(symbol)->SetValue(kLastPrice, price, changed);
        set->Find(symbol)->SetText(kName, name, changed);
    }
    CFloatingDayList* List() {
        return dynamic_cast<CFloatingDayList*>(frame_->GetFloatingWindow(FloatingSlot::DayList));
    }
    // Where a toolbar item shows on the screen, once it does.
    RECT ItemRect(UINT command) {
        RECT rect{};
        EXPECT_TRUE(WaitOnThread([&] {
            CToolBarBCGjov& bar = List()->GetToolBar();
            return bar.IsCreated() && bar.GetView().GetItemScreenRect(bar.CommandToIndex(command), rect) &&
                   rect.right > rect.left;
        }));
        return rect;
    }
    void ClickMiddle(const RECT& rect) {
        desktop_.ClickAt((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2, 1);
    }
    int Rows() {
        int rows = -1;
        thread_->RunOnThread([&] { rows = List()->GetGrid()->GetVirtualRowCount(); });
        return rows;
    }
    void Shot(unsigned long window, const std::string& name) {
        std::this_thread::sleep_for(500ms);
        desktop_.SaveScreenshot(window, jov::test::ReviewShotPath(jov::test::TestHome(), name));
    }

    std::unique_ptr<COptionsQuoteSettings> quoteSettings_;
    std::unique_ptr<CDayQuoteThread> quotes_;
};

TEST_F(DayListDesktopTest, PickedByKeyboardRefreshedCopiedAndItsFieldChooserShownPressed) {
    ASSERT_TRUE(thread_->RunOnThread([&] { frame_->SendMessage(WM_COMMAND, 32852, 0); }));
    const unsigned long window = desktop_.FindWindow("JOV Day List", 10s);
    ASSERT_NE(window, 0u);
    ASSERT_NE(List(), nullptr);
    ASSERT_TRUE(WaitOnThread([&] { return List()->GetGrid() && List()->GetGrid()->GetView().IsCreated(); }));
    EXPECT_EQ(List()->GetSourceName(), L"EODHD") << "the setting's EODHD2 has no quote set";
    EXPECT_EQ(Rows(), 3);

    // EODHD2, the entry below, then EODHD again, picked in the source list with the keyboard.
    const RECT list = ItemRect(CFloatingDayList::kSourceCommand);
    const auto pick = [&](const char* key, const wchar_t* source) {
        bool opened = false;
        for (int attempt = 0; attempt < 3 && !opened; ++attempt) {
            desktop_.ClickAt(list.right - 10, (list.top + list.bottom) / 2, 1);
            opened = desktop_.FindPopup(3s) != 0;
        }
        ASSERT_TRUE(opened) << "the list's entries show";
        std::this_thread::sleep_for(300ms);
        desktop_.PressChord({key});
        desktop_.PressChord({"Return"});
        ASSERT_TRUE(WaitOnThread([&] { return List()->GetSourceName() == source; }));
    };
    pick("Down", L"EODHD2");
    EXPECT_EQ(Rows(), 0) << "EODHD2 has no quote set";
    pick("Up", L"EODHD");
    EXPECT_EQ(Rows(), 3);

    // A symbol added to the set shows after Refresh.
    ASSERT_TRUE(thread_->RunOnThread([&] { Add(L"NVDA", 135.5, L"NVIDIA Corp"); }));
    EXPECT_EQ(Rows(), 3);
    ClickMiddle(ItemRect(CFloatingDayList::kRefreshCommand));
    EXPECT_TRUE(WaitOnThread([&] { return List()->GetGrid()->GetVirtualRowCount() == 4; }));

    // Every row copied: the shown columns as tab-separated lines, in symbol order.
    RECT cell{};
    ASSERT_TRUE(WaitOnThread([&] {
        return List()->GetGrid()->GetView().GetCellScreenRect(0, 0, cell) && cell.right > cell.left;
    }));
    ClickMiddle(cell);
    desktop_.PressChord({"Control_L", "a"});
    desktop_.PressChord({"Control_L", "c"});
    std::optional<std::string> copied;
    ASSERT_TRUE(WaitUntilTrue(
        [&] {
            copied = desktop_.ClipboardText(1s);
            return copied && copied->find("NVDA") != std::string::npos;
        },
        10s))
        << (copied ? *copied : std::string("(no clipboard owner)"));
    EXPECT_EQ(copied->rfind("AAPL\tApple Inc\t\t187.500\t", 0), 0u) << *copied;
    const std::size_t ibm = copied->find("\r\nIBM\t\t\t140.000\t");
    const std::size_t msft = copied->find("\r\nMSFT\tMicrosoft Corp\t\t420.250\t");
    const std::size_t nvda = copied->find("\r\nNVDA\tNVIDIA Corp\t\t135.500\t");
    EXPECT_TRUE(ibm != std::string::npos && msft != std::string::npos && nvda != std::string::npos)
        << *copied;
    EXPECT_TRUE(ibm < msft && msft < nvda) << *copied;
    Shot(window, "day_list.png");

    // The field chooser's button shows pressed while the chooser shows.
    const auto pressed = [&] {
        CToolBarBCGjov& bar = List()->GetToolBar();
        return bar.GetView().IsShownPressed(bar.CommandToIndex(CFloatingDayList::kFieldChooserCommand));
    };
    EXPECT_TRUE(WaitOnThread([&] { return !pressed(); }));
    const RECT chooser = ItemRect(CFloatingDayList::kFieldChooserCommand);
    ClickMiddle(chooser);
    EXPECT_TRUE(WaitOnThread([&] { return List()->GetGrid()->IsColumnsChooserShown() && pressed(); }));
    std::this_thread::sleep_for(300ms);
    desktop_.SaveScreen(jov::test::ReviewShotPath(jov::test::TestHome(), "day_list_field_chooser.png"));
    ClickMiddle(chooser);
    EXPECT_TRUE(WaitOnThread([&] { return !List()->GetGrid()->IsColumnsChooserShown() && !pressed(); }));

    // Closing the window while the chooser shows hides the chooser too.
    ClickMiddle(chooser);
    ASSERT_TRUE(WaitOnThread([&] { return List()->GetGrid()->IsColumnsChooserShown(); }));
    ASSERT_TRUE(thread_->RunOnThread([&] { List()->OnPressCloseButton(); }));
    EXPECT_TRUE(WaitOnThread([&] { return !List()->GetGrid()->IsColumnsChooserShown(); }));
    EXPECT_TRUE(desktop_.WaitUntilHidden(window, 5s));
}

TEST_F(DayListDesktopTest, CtrlRRefreshesTheListAndCtrlSOpensTheFramesAddSymbolDialog) {
    options_->SetStringOption(35, L"EODHD");
    ASSERT_TRUE(thread_->RunOnThread([&] { frame_->SendMessage(WM_COMMAND, 32852, 0); }));
    const unsigned long window = desktop_.FindWindow("JOV Day List", 10s);
    ASSERT_NE(window, 0u);
    ASSERT_TRUE(WaitOnThread([&] { return List()->GetGrid() && List()->GetGrid()->GetView().IsCreated(); }));
    RECT cell{};
    ASSERT_TRUE(WaitOnThread([&] {
        return List()->GetGrid()->GetView().GetCellScreenRect(0, 0, cell) && cell.right > cell.left;
    }));
    ClickMiddle(cell);
    // Ctrl+R refreshes as the button does.
    ASSERT_TRUE(thread_->RunOnThread([&] { Add(L"NVDA", 135.5, L"NVIDIA Corp"); }));
    EXPECT_EQ(Rows(), 3);
    desktop_.PressChordHeld({"Control_L", "r"}, 300ms);
    EXPECT_TRUE(WaitOnThread([&] { return List()->GetGrid()->GetVirtualRowCount() == 4; }));
    // Held as a hand holds it: the window reads the Control key's state as the S arrives.
    desktop_.PressChordHeld({"Control_L", "s"}, 300ms);
    EXPECT_TRUE(WaitOnThread([&] { return frame_->GetLastCommand() == 32867u; })) << frame_->GetLastCommand();
    EXPECT_TRUE(WaitOnThread([&] { return frame_->GetDialog(CHiddenFrame::kAddSymbolDialogId) != nullptr; }));
    EXPECT_NE(desktop_.FindWindow("JOV Add Symbol", 10s), 0u);
}

}  // namespace
