// The tab control follows the tab view: new tabs, renamed and alerting tabs, the active tab both
// ways, and every tab replaced by New.

#include <gtest/gtest.h>

#include <map>
#include <memory>

#include "companion/core/settings/global_options_companion.h"
#include "companion/core/tabs/comp_grid_data.h"
#include "companion/document/companion_view.h"
#include "companion/document/companion_view_host.h"
#include "companion/document/rename_tab_dialog.h"
#include "companion/document/tab_record_source.h"
#include "companion/windows/companion_tab_window.h"
#include "tests/support/cstring_print.h"

namespace {

// Keeps the records in memory in place of the program's own source, so the tests need no data
// thread.
class Records : public CTabRecordSource {
  public:
    CCompGridData* GetGridData(DWORD tabKey) override {
        // The lookup inserts an empty entry for a new key, which is filled at once; asking again
        // for the same key returns the same record until it is removed.
        std::unique_ptr<CCompGridData>& record = records_[tabKey];
        if (!record) record = std::make_unique<CCompGridData>(tabKey);
        return record.get();
    }
    void RemoveGridData(DWORD tabKey) override { records_.erase(tabKey); }
    std::atomic<bool>* GetPassPendingFlag() override { return &pending_; }
    void PostWake() override {}

  private:
    std::map<DWORD, std::unique_ptr<CCompGridData>> records_;
    std::atomic<bool> pending_{false};
};

class Host : public CCompanionViewHost {
  public:
    void SetFrameIcon(UINT) override {}
    void ShowFieldsRecord(CCompData*) override {}
    void ShowSummaryTotals(const CPortfolioTotals&) override {}
    void ShowError(const CString&) override {}
};

// Create is never called on the window, so the tab control is tested without a host, and Follow is
// called by hand after each change.
class CompanionTabWindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Members are made before SetUp runs, so view_ already exists here; the options are filled
        // before its first tab is added.
        options_.Initialize();
        options_.BuildSourceLists();
        view_.AddTab(L"Portfolio 1");
        window_.Follow();
    }
    const CjovBCGPTabWnd& Tabs() const { return window_.GetTabs(); }

    CGlobalOptionsCompanion options_;
    Records records_;
    Host host_;
    // The view is built from the three members above and the window from the view, so this order
    // matters; destruction runs the other way.
    CjovCompanionView view_{options_, records_, host_};
    CCompanionTabWindow window_{view_};
};

TEST_F(CompanionTabWindowTest, NewRenamedAndAlertingTabsAreShownAndClicksReachTheView) {
    view_.OnAddTab();
    view_.OnRenameTab([](CDlgRenameTab& dialog) {
        dialog.SetNewName(L"");
        return true;
    });
    // Raises the alert on the first tab while the second is active, which shows that the image
    // does not depend on the active tab.
    view_.OnAlertChanged(view_.GetTabKey(0), 1);
    window_.Follow();
    ASSERT_EQ(Tabs().GetTabsNum(), 2);
    EXPECT_EQ(Tabs().GetTabLabel(0), L"Portfolio 1");
    EXPECT_EQ(Tabs().GetTabLabel(1), L"");
    EXPECT_EQ(Tabs().GetActiveTab(), 1);
    EXPECT_EQ(Tabs().GetTabImage(0), CjovCompanionView::kAlertImage);
    EXPECT_EQ(Tabs().GetTabImage(1), -1);

    // A click on the first tab makes it the view's active tab.
    const_cast<CjovBCGPTabWnd&>(Tabs()).SetActiveTab(0);
    // Follow has finished by now, so the control's change handler no longer ignores the change and
    // passes it to the view.
    EXPECT_EQ(view_.GetActiveTab(), 0);

    view_.OnAlertChanged(view_.GetTabKey(0), 0);
    window_.Follow();
    EXPECT_EQ(Tabs().GetTabImage(0), -1);
}

TEST_F(CompanionTabWindowTest, ReplacedGridsReplaceEveryTab) {
    view_.OnAddTab();
    window_.Follow();
    // Both changes come before one Follow, which finds two shown keys against one tab in the view
    // and so rebuilds the control.
    view_.RemoveAllTabs();
    view_.AddTab(L"Portfolio 1");
    window_.Follow();
    ASSERT_EQ(Tabs().GetTabsNum(), 1);
    EXPECT_EQ(Tabs().GetActiveTab(), 0);
    EXPECT_EQ(Tabs().GetTabLabel(0), L"Portfolio 1");
}

}  // namespace
