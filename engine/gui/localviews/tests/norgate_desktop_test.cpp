// The Norgate window on a virtual desktop over a Norgate database the Norgate thread's tables
// loaded from the fake bridge: the U.S. tab shows its symbols beside the first asset's summary,
// and a right click on the summary offers "Copy" and "Select All", which act on its text.

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/database/database.h"
#include "engine/database/kit/kit_database.h"
#include "engine/gui/localviews/floating_norgate.h"
#include "engine/gui/tests/desktop_fixture.h"
#include "engine/providers/norgate/norgate_bridge.h"
#include "engine/providers/norgate/norgate_table_set.h"
#include "engine/providers/norgate/table_norgate_master.h"
#include "tests/support/desktop/toolkit_menus.h"
#include "tests/support/norgate/fake_norgate_options.h"
#include "tests/support/test_home.h"

using namespace std::chrono_literals;

namespace {

// The bridge's second text, a blank line, then its first, as the view joins them from the summary
// line in SetUp. A change to that line must be made here too.
constexpr const wchar_t* kAppleSummary =
    L"AAPL Apple Inc\n\nApple designs, manufactures and markets smartphones, personal computers, tablets, "
    L"wearables and accessories, and sells a variety of related services.";

class NorgateDesktopTest : public jov::test::DesktopFixture<CGuiThread> {
  protected:
    void SetUp() override {
        DesktopFixture::SetUp();
        // A skip or fatal failure in the base SetUp returns just from that function, so it is
        // checked here before the GUI thread is used.
        if (IsSkipped() || HasFatalFailure()) return;
        // The engine's options as an accepted Norgate installation leaves them; the fixture's
        // first options stay alive for what the GUI thread made with them.
        ASSERT_TRUE(OnThread([&] {
            auto norgate = std::make_unique<CFakeNorgateOptions>();
            norgate->Initialize();
            norgate->SetGlobalDoc(&doc_);
            norgate->UseFakeBridge();
            SetGlobalOptions(norgate.get());
            // The old options move out before the new ones move in; assigning straight to options_
            // would destroy them.
            plainOptions_ = std::move(options_);
            // A borrowed pointer, taken while norgate still holds the object: after the move below
            // norgate is null and options_ is the owner.
            fakeOptions_ = norgate.get();
            options_ = std::move(norgate);
        }));
        CFakeNorgateData data;
        data.Initialised().Database(2, 45001.0).Database(3, 45000.0);
        // The test counts on AAPL being the first row of the grid, since the window opens on the
        // first row's summary and MSFT has no summary line here.
        data.Asset(2, 102, "AAPL", "Apple Inc", {{"exchange", "NASDAQ"}});
        data.Asset(2, 101, "MSFT", "Microsoft Corp", {{"exchange", "NASDAQ"}});
        data.Asset(3, 900, "$SPX", "S&P 500");
        data.Line("summary",
                  {{"asset", "102"},
                   {"first",
                    "Apple designs, manufactures and markets smartphones, personal computers, tablets, "
                    "wearables and accessories, and sells a variety of related services."},
                   {"second", "AAPL Apple Inc"}});
        data.Write();
        RegisterNorgateTableSet();
        const std::string path = (jov::test::TestHome() / "h2_norgate").string();
        OpenLocalDatabase(&database_, CString(std::wstring(path.begin(), path.end()).c_str()), 2);
        ASSERT_TRUE(database_.IsOpen());
        auto lists = std::make_shared<CNorgateTypeLists>();
        norgate_bridge::GetTypeLists(*lists);
        fakeOptions_->SetNorgateTypeLists(std::move(lists));
        // The master table works on database_ through this pointer, which is why TearDown resets
        // it before closing the database.
        master_ = std::make_unique<CVDBTableNorgateMaster>(&database_, nullptr);
        master_->Connect();
        master_->RunLoadPass();
        fakeOptions_->SetNorgateMaster(master_.get());
    }
    void TearDown() override {
        // thread_ is null if no GUI thread was started. The window is closed on that thread,
        // before the base TearDown runs.
        if (thread_)
            OnThread([this] {
                if (CjovBCGPDockingControlBar* window = Window()) window->OnPressCloseButton();
            });
        DesktopFixture::TearDown();
        // The options must drop their pointer before the master goes, and the master goes before
        // its database closes. fakeOptions_ is null when SetUp stopped early.
        if (fakeOptions_) fakeOptions_->SetNorgateMaster(nullptr);
        master_.reset();
        database_.Close();
        plainOptions_.reset();
    }
    CFloatingNorgate* Window() {
        return dynamic_cast<CFloatingNorgate*>(frame_->GetFloatingWindow(FloatingSlot::Norgate));
    }
    jov::ui::LogTextView& Summary() { return Window()->GetSummaryView(0).GetView(); }
    RECT SummaryRect() {
        RECT rect{};
        OnThread([&] { Summary().GetScreenRect(rect); });
        return rect;
    }

    std::unique_ptr<CGlobalOptions> plainOptions_;
    CFakeNorgateOptions* fakeOptions_ = nullptr;
    CVDBDatabase database_;
    std::unique_ptr<CVDBTableNorgateMaster> master_;
};

TEST_F(NorgateDesktopTest, TheUSTabShowsItsSymbolsBesideTheSummaryWhichOffersCopyAndSelectAll) {
    bool made = false;
    ASSERT_TRUE(OnThread([&] {
        made = Window()->CreateFloating(L"JOV Norgate Data", frame_, 32901, RECT{100, 100, 1000, 500}, L"");
    }));
    ASSERT_TRUE(made);
    const unsigned long window = desktop_.FindWindow("JOV Norgate Data", 10s);
    ASSERT_NE(window, 0u);
    // Waits until the first symbol cell has a width and the text is over 200 pixels wide, so that
    // the click below lands in a view already laid out.
    ASSERT_TRUE(WaitOnThread([&] {
        RECT cell{}, text{};
        return Window()->GetSymbolGrid(0).GetView().GetCellScreenRect(0, 0, cell) && cell.right > cell.left &&
               Summary().GetScreenRect(text) && text.right - text.left > 200;
    }));
    EXPECT_TRUE(WaitOnThread([&] { return Summary().GetText() == CString(kAppleSummary); }));
    int leftWidth = 0;
    ASSERT_TRUE(OnThread([&] { leftWidth = Window()->GetSplitter(0).GetView().GetColumnWidth(0); }));
    // The window is 1000 - 100 = 900 pixels wide and the left pane takes two thirds of it, 600.
    EXPECT_EQ(leftWidth, 600);
    std::this_thread::sleep_for(500ms);
    desktop_.SaveScreenshot(window, jov::test::ReviewShotPath(jov::test::TestHome(), "norgate_window.png"));

    const RECT rect = SummaryRect();
    // Button 3 is the right one, button 1 the left; the click goes to the middle of the text.
    desktop_.ClickAt((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2, 3);
    const unsigned long menu = desktop_.FindPopupMenu(5s);
    ASSERT_NE(menu, 0u);
    std::optional<std::vector<jov::test::ToolkitMenu>> menus = jov::test::ShownToolkitMenus(5s);
    ASSERT_TRUE(menus && menus->size() == 1u);
    std::vector<std::string> items;
    for (const jov::test::ToolkitMenuItem& item : menus->front()) items.push_back(item.text);
    EXPECT_EQ(items, (std::vector<std::string>{"Copy", "Select All"}));
    // "Select All", the second of the two items alike in height.
    int box[4] = {};
    ASSERT_TRUE(desktop_.WindowRect(menu, box));
    // box holds left, top, right and bottom. With a top of 200 and a bottom of 248 each item is 24
    // high, and the click goes to 200 + 24 + 12 = 236, the middle of the second.
    const int itemHeight = (box[3] - box[1]) / 2;
    desktop_.ClickAt((box[0] + box[2]) / 2, box[1] + itemHeight + itemHeight / 2, 1);
    EXPECT_TRUE(desktop_.WaitUntilHidden(menu, 5s));
    EXPECT_TRUE(WaitOnThread([&] { return Summary().GetSelectedText() == CString(kAppleSummary); }));
}

}  // namespace
