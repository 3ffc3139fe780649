// The day view on a virtual desktop, in-process with the hidden frame: opened by the frame on a
// symbol of a set that holds values, it shows them and, once the record is updated and posts its
// notice, the new value without any refresh; opened by the frame's own command, the source and
// then the symbol are picked in the toolbar's lists with the mouse and the keyboard.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include "engine/gui/localviews/floating_day_view.h"
#include "engine/gui/tests/desktop_fixture.h"
#include "engine/gui/tests/door_gui_thread.h"
#include "engine/quotes/day_quote_thread.h"
#include "engine/quotes/options_quote_settings.h"
#include "engine/quotes/quote_settings.h"
#include "platform/win/single_lock.h"
#include "tests/support/test_home.h"

using namespace std::chrono_literals;
using jov::test::WaitUntilTrue;

namespace {

constexpr int kTiingo = 5;
constexpr int kLastPrice = 100;

class DayViewDesktopTest : public jov::test::DesktopFixture<DoorGuiThread> {
  protected:
    void SetUp() override {
        DesktopFixture::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        InstallQuoteSettings(*options_);
        doc_.m_pDayQuote = &quotes_;
    }
    void TearDown() override {
        DesktopFixture::TearDown();
        doc_.m_pDayQuote = nullptr;
        SetQuoteSettings(nullptr);
    }
    CQuote2* AddRecord(const wchar_t* symbol, double price) {
        CDayQuote* set = quotes_.GetOrCreateQuoteSet(kTiingo);
        EXPECT_NE(set, nullptr);
        if (!set) return nullptr;
        CSingleLock guard(&set->GetLock(), TRUE);
        EXPECT_TRUE(set->AddSymbol(symbol, nullptr));
        CQuote2* record = set->Find(symbol);
        bool changed = false;
        record->SetValue(kLastPrice, price, changed);
        record->SetValue(105, 25000, changed);
        record->SetText(112, CString(symbol) + L" Corp", changed);
        record->StampUpdate(changed);
        return record;
    }
    CFloatingDayView* View() {
        return dynamic_cast<CFloatingDayView*>(frame_->GetFloatingWindow(FloatingSlot::DayView));
    }
    // The list shows its rows, Last Price's among them.
    bool WaitForRows() {
        return WaitOnThread([&] {
            CFloatingDayView* view = View();
            const CjovBCGPProp* price = view ? view->FindItem(kLastPrice) : nullptr;
            RECT row{};
            return price && view->GetListView().GetItemScreenRect(*price, row) && row.bottom > row.top;
        });
    }
    bool WaitForShown(int fieldId, const CString& text) {
        return WaitOnThread([&] {
            CFloatingDayView* view = View();
            const CjovBCGPProp* item = view ? view->FindItem(fieldId) : nullptr;
            return item && view->GetListView().GetShownText(*item) == text;
        });
    }
    // Opens a toolbar list from its arrow and picks an entry with the keys.
    void PickWithKeys(UINT command, const std::vector<std::string>& keys, const CString& expected) {
        RECT list{};
        ASSERT_TRUE(WaitOnThread([&] {
            CToolBarBCGjov& bar = View()->GetToolBar();
            return bar.IsCreated() && bar.GetView().GetItemScreenRect(bar.CommandToIndex(command), list) &&
                   list.right > list.left;
        }));
        bool picked = false;
        for (int attempt = 0; attempt < 3 && !picked; ++attempt) {
            desktop_.ClickAt(list.right - 10, (list.top + list.bottom) / 2, 1);
            if (desktop_.FindPopup(3s) == 0) continue;
            std::this_thread::sleep_for(300ms);
            for (const std::string& key : keys) desktop_.PressChord({key});
            picked = WaitOnThread(
                [&] {
                    CBCGPToolbarComboBoxButton* combo = View()->FindToolbarComboBox(command);
                    return combo->GetCurSel() >= 0 && combo->GetItem(combo->GetCurSel()) == expected;
                },
                3s);
        }
        ASSERT_TRUE(picked) << expected.ToUtf8();
    }
    void Shot(unsigned long window, const std::string& name) {
        std::this_thread::sleep_for(500ms);
        desktop_.SaveScreenshot(window, jov::test::ReviewShotPath(jov::test::TestHome(), name));
    }

    CDayQuoteThread quotes_;
};

TEST_F(DayViewDesktopTest, OpenedOnASymbolItShowsTheValuesAndANoticedUpdateWithoutRefresh) {
    CQuote2* record = AddRecord(L"MSFT", 412.5);
    AddRecord(L"AAPL", 190.25);
    ASSERT_NE(record, nullptr);
    ASSERT_TRUE(thread_->RunOnThread([&] { frame_->OpenDayView(L"MSFT", L"TIINGO"); }));
    const unsigned long window = desktop_.FindWindow("JOV Day View", 10s);
    ASSERT_NE(window, 0u);
    ASSERT_TRUE(WaitForRows());
    EXPECT_TRUE(WaitForShown(kLastPrice, L"412.500"));
    EXPECT_TRUE(WaitForShown(112, L"MSFT Corp"));
    ASSERT_TRUE(thread_->RunOnThread([&] {
        EXPECT_EQ(View()->GetSymbol(), CString(L"MSFT"));
        EXPECT_EQ(View()->GetSourceName(), CString(L"TIINGO"));
    }));
    Shot(window, "day_view.png");

    // The source's thread writes a new price; the record posts its notice to the view.
    std::this_thread::sleep_for(1100ms);  // the last-update time must advance by 1e-5 day
    bool changed = false;
    record->SetValue(kLastPrice, 413.75, changed);
    record->CompleteUpdate(changed);
    EXPECT_TRUE(WaitForShown(kLastPrice, L"413.750")) << "the notice alone shows the new price";
    Shot(window, "day_view_updated.png");
}

TEST_F(DayViewDesktopTest, TheFramesCommandOpensItEmptyAndTheListsPickSourceThenSymbol) {
    AddRecord(L"IBM", 150.5);
    ASSERT_TRUE(thread_->RunOnThread([&] { frame_->SendMessage(WM_COMMAND, 32854, 0); }));
    const unsigned long window = desktop_.FindWindow("JOV Day View", 10s);
    ASSERT_NE(window, 0u);
    ASSERT_TRUE(WaitForRows());
    EXPECT_TRUE(WaitForShown(kLastPrice, L"0.000"));
    // The sources: TIINGO, then "<UNUSED>", which is chosen.
    ASSERT_NO_FATAL_FAILURE(
        PickWithKeys(CFloatingDayView::kChooseSourceCommand, {"Up", "Return"}, L"TIINGO"));
    ASSERT_NO_FATAL_FAILURE(PickWithKeys(CFloatingDayView::kChooseSymbolCommand, {"Down", "Return"}, L"IBM"));
    EXPECT_TRUE(WaitForShown(kLastPrice, L"150.500"));
    EXPECT_TRUE(WaitForShown(112, L"IBM Corp"));
    Shot(window, "day_view_picked.png");
}

}  // namespace
