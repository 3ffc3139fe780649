// The tab view and the document without windows: tabs, renaming, moving rows between tabs, the
// row clipboard, shared layouts, Ctrl+Tab, the frame's alert icon, and New, Open, Save, Save As.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include "common/grid/grid_keys.h"
#include "companion/core/rows/comp_data.h"
#include "companion/core/settings/companion_option_table.h"
#include "companion/core/settings/global_options_companion.h"
#include "companion/core/tabs/comp_grid_data.h"
#include "companion/document/companion_doc.h"
#include "companion/document/companion_view.h"
#include "companion/document/companion_view_host.h"
#include "companion/document/rename_tab_dialog.h"
#include "companion/document/tab_record_source.h"
#include "tests/support/cstring_print.h"

namespace {

namespace ids = jov::companion::ids;

// The data thread's map of tab records, run pass by pass by the test.
class FakeRecordSource : public CTabRecordSource {
  public:
    // The map slot starts as null and is filled on the first ask, so later asks under the same key
    // get the same record. The pointer stays good while other keys come and go, until
    // RemoveGridData erases this key.
    CCompGridData* GetGridData(DWORD tabKey) override {
        std::unique_ptr<CCompGridData>& record = records[tabKey];
        if (!record) record = std::make_unique<CCompGridData>(tabKey);
        return record.get();
    }
    void RemoveGridData(DWORD tabKey) override { records.erase(tabKey); }
    // A real flag, unlike the data thread's source, which answers null, so here the grids do the
    // pending check themselves. Nothing in this class clears it; a test that counts wakes does so
    // first.
    std::atomic<bool>* GetPassPendingFlag() override { return &passPending; }
    void PostWake() override { ++wakes; }

    std::map<DWORD, std::unique_ptr<CCompGridData>> records;
    std::atomic<bool> passPending{false};
    int wakes = 0;
};

class FakeHost : public CCompanionViewHost {
  public:
    void SetFrameIcon(UINT iconId) override { icons.push_back(iconId); }
    void ShowFieldsRecord(CCompData* record) override { fieldsRecord = record; }
    void ShowSummaryTotals(const CPortfolioTotals& /*totals*/) override { ++summaryShown; }
    void ShowError(const CString& text) override { errors.push_back(text); }

    std::vector<UINT> icons;
    CCompData* fieldsRecord = nullptr;
    int summaryShown = 0;
    std::vector<CString> errors;
};

std::string ReadBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

class CompanionDocumentTest : public ::testing::Test {
  protected:
    // A fatal failure here keeps the test body from running, so a test may count on one tab being
    // there. The folder is removed first because an interrupted run can leave one of the same
    // name.
    void SetUp() override {
        options_->Initialize();
        options_->BuildSourceLists();
        folder_ = std::filesystem::temp_directory_path() /
                  ("companion_document_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                   "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
        ASSERT_TRUE(doc_.OnNewDocument());
    }
    void TearDown() override {
        for (const auto& id : {ids::kView1Columns, ids::kView1Widths, ids::kView2Columns, ids::kView2Widths})
            options_->SetString(id, L"");
        std::filesystem::remove_all(folder_);
    }

    CString PathOf(const char* name) const { return CString((folder_ / name).wstring()); }
    // The tab must exist. Call again after New or Open, which replace the tabs and with them the
    // grids.
    CBCGGridPFolio& Grid(int tab) { return *view_.GetTabGrid(tab); }
    // Types a symbol into the entry row of a tab's grid.
    void Enter(int tab, const CString& symbol) {
        CBCGGridPFolio& grid = Grid(tab);
        // The entry row is counted and comes last: with two symbols in the tab the count is 3 and
        // the entry row is 2.
        const std::int32_t entry = grid.GetRowCount() - 1;
        // The column is looked up by its field id because its place depends on the layout. A fatal
        // assertion in a helper ends only the helper; the test goes on.
        ASSERT_TRUE(
            grid.BeginInplaceEdit(entry, grid.GetLayout().FindColumnIndex(1000), GridBeginEdit::kChar));
        grid.OnEndInplaceEdit(symbol, GridKey::kEnter, false);
    }
    std::vector<CString> Symbols(int tab) {
        std::vector<CString> symbols;
        CBCGGridPFolio& grid = Grid(tab);
        // Stops one short of the count to leave out the entry row, so a tab without symbols gives
        // an empty list. The rows are read in their own order, not the sorted one.
        for (std::int32_t row = 0; row + 1 < grid.GetRowCount(); ++row)
            symbols.push_back(grid.GetRowInfoInOrder(row)->record->GetSymbol());
        return symbols;
    }
    std::vector<CString> Labels() {
        std::vector<CString> labels;
        for (int tab = 0; tab < view_.GetTabCount(); ++tab) labels.push_back(view_.GetTabLabel(tab));
        return labels;
    }
    void Rename(const CString& name) {
        // The callback stands in for the dialog: it fills in the new name, and its return value
        // says whether OK was chosen. The active tab is the one renamed.
        view_.OnRenameTab([&](CDlgRenameTab& dialog) {
            dialog.SetNewName(name);
            return true;
        });
    }

    // Members are built from the top down: the view's initializer uses the three above it and the
    // document's uses the view, so this order must stay. The view is built before SetUp
    // initializes the options.
    std::unique_ptr<CGlobalOptionsCompanion> options_ = std::make_unique<CGlobalOptionsCompanion>();
    FakeRecordSource records_;
    FakeHost host_;
    CjovCompanionView view_{*options_, records_, host_};
    CjovCompanionDoc doc_{view_, host_};
    std::filesystem::path folder_;
};

TEST_F(CompanionDocumentTest, TabsAreAddedRenamedAndCycled) {
    EXPECT_EQ(Labels(), (std::vector<CString>{L"Portfolio 1"}));
    EXPECT_FALSE(doc_.IsModified());
    view_.OnCommand(CjovCompanionView::kAddTab);
    view_.SetActiveTab(1);
    Rename(L"Mine");
    view_.OnAddTab();
    ASSERT_EQ(view_.GetTabCount(), 3);
    // Named by the count, whatever the earlier tabs are called, and made active.
    view_.OnAddTab();
    // The third tab is "Portfolio 3" though no "Portfolio 2" is left: two tabs existed, and the
    // new one takes that count plus one.
    EXPECT_EQ(Labels(), (std::vector<CString>{L"Portfolio 1", L"Mine", L"Portfolio 3", L"Portfolio 4"}));
    EXPECT_EQ(view_.GetActiveTab(), 3);
    // Every grid has its own key base.
    EXPECT_EQ(view_.GetTabKey(0) + 3 * CjovCompanionView::kTabKeyStep, view_.GetTabKey(3));

    // The dialog shows the current name; Cancel keeps it; an empty name is taken as typed.
    CString shown;
    view_.OnRenameTab([&](CDlgRenameTab& dialog) {
        shown = dialog.GetCurrentName();
        dialog.SetNewName(L"ignored");
        return false;
    });
    EXPECT_EQ(shown, L"Portfolio 4");
    EXPECT_EQ(view_.GetTabLabel(3), L"Portfolio 4");
    Rename(L"");
    EXPECT_EQ(view_.GetTabLabel(3), L"");
    EXPECT_FALSE(doc_.IsModified());

    // Ctrl+Tab wraps at both ends.
    EXPECT_EQ(view_.GetCycledTab(true), 0);
    // The call only answers an index and leaves tab 3 active, so both directions can be asked in
    // turn: 3 + 1 wraps to 0, 3 - 1 is 2.
    EXPECT_EQ(view_.GetCycledTab(false), 2);
    view_.SetActiveTab(0);
    EXPECT_EQ(view_.GetCycledTab(false), 3);
    EXPECT_EQ(view_.GetCycledTab(true), 1);
}

TEST_F(CompanionDocumentTest, MoveRowToTabGoesToTheNextTabAndNeedsTwoTabs) {
    Enter(0, L"IBM");
    Grid(0).SetCurrentPlace(0);
    // The list starts with an old item to show that FillMoveRowMenu empties it even when there is
    // no tab to offer.
    std::vector<CMoveRowMenuItem> popup{{L"stale", 1}};
    view_.FillMoveRowMenu(popup);
    EXPECT_TRUE(popup.empty());
    EXPECT_FALSE(view_.IsCommandEnabled(CjovCompanionView::kMoveRowToTab));
    view_.OnCommand(CjovCompanionView::kMoveRowToTab);
    EXPECT_EQ(Symbols(0), (std::vector<CString>{L"IBM"}));

    view_.OnAddTab();
    view_.OnAddTab();
    Enter(2, L"MSFT");
    Grid(2).SetCurrentPlace(0);
    EXPECT_TRUE(view_.IsCommandEnabled(CjovCompanionView::kMoveRowToTab));
    view_.FillMoveRowMenu(popup);
    ASSERT_EQ(popup.size(), 2u);
    EXPECT_EQ(popup[0].label, L"Portfolio 1");
    // The command is 8192 plus the tab's index: 8192 for tab 0, 8193 for tab 1. Tab 2, the active
    // one, is not offered.
    EXPECT_EQ(popup[0].command, 8192u);
    EXPECT_EQ(popup[1].command, 8193u);
    // The entry row cannot move.
    Grid(2).SetCurrentPlace(1);
    EXPECT_FALSE(view_.IsCommandEnabled(CjovCompanionView::kMoveRowToTab));
    view_.FillMoveRowMenu(popup);
    EXPECT_TRUE(popup.empty());

    // The typing above may have marked the document and woken the source, so all three are reset
    // to see the move alone. A grid checks the pending flag before it wakes the source, and a set
    // flag would hold the wake back.
    doc_.SetModifiedFlag(false);
    records_.passPending = false;
    records_.wakes = 0;
    Grid(2).SetCurrentPlace(0);
    // With no tab named, the row goes to the one after the active tab; after tab 2 of three comes
    // tab 0, where it lands behind IBM.
    view_.OnCommand(CjovCompanionView::kMoveRowToTab);
    EXPECT_TRUE(Symbols(2).empty());
    EXPECT_EQ(Symbols(0), (std::vector<CString>{L"IBM", L"MSFT"}));
    EXPECT_TRUE(doc_.IsModified());
    EXPECT_GE(records_.wakes, 1);
    // The row left its old tab's map marked deleted; the new tab filed its own record.
    {
        // at() throws if the key is gone, so the old record must still be filed. ForEachRow is
        // called with the row lock held, and the braces end the lock before the grids work again.
        CCompGridData& old = *records_.records.at(view_.GetTabKey(2));
        const std::lock_guard lock(old.GetRowLock());
        old.ForEachRow([](DWORD, const CCompData& row) { EXPECT_TRUE(row.IsDeleted()); });
    }

    // A popup item names its tab.
    view_.SetActiveTab(0);
    Grid(0).SetCurrentPlace(0);
    // The number names a tab, not a place in the popup: with tab 0 active, 8193 still means tab 1,
    // though that is the first tab left to offer.
    view_.OnMoveRowToTabItem(8192 + 1);
    EXPECT_EQ(Symbols(0), (std::vector<CString>{L"MSFT"}));
    EXPECT_EQ(Symbols(1), (std::vector<CString>{L"IBM"}));
}

TEST_F(CompanionDocumentTest, UnsortShowsTheRowsInTheirOrderAgain) {
    Enter(0, L"MSFT");
    Enter(0, L"IBM");
    EXPECT_FALSE(view_.IsCommandEnabled(CjovCompanionView::kUnsort));
    Grid(0).Sort(Grid(0).GetLayout().FindColumnIndex(1000), true, false);
    ASSERT_TRUE(view_.IsCommandEnabled(CjovCompanionView::kUnsort));
    // GetRowInfoAt goes by what is displayed, GetRowInfoInOrder by the rows' own order. After
    // typing MSFT and IBM, sorting puts IBM at place 0; unsorting puts MSFT there again.
    EXPECT_EQ(Grid(0).GetRowInfoAt(0)->record->GetSymbol(), L"IBM");
    view_.OnCommand(CjovCompanionView::kUnsort);
    EXPECT_FALSE(Grid(0).IsSorted());
    EXPECT_EQ(Grid(0).GetRowInfoAt(0)->record->GetSymbol(), L"MSFT");
    EXPECT_EQ(Grid(0).GetRowInfoAt(2)->kind, ClvAttachedRowInfo::kEntryRow);
}

TEST_F(CompanionDocumentTest, CopiedRowsArePastedIntoAnotherTab) {
    Enter(0, L"IBM");
    Enter(0, L"MSFT");
    view_.OnAddTab();
    Enter(1, L"AAPL");
    view_.SetActiveTab(0);
    Grid(0).OnSelChanged({GridRange{0, 0, 1, 0}}, true);
    Grid(0).OnContextCommand(CBCGGridPFolio::kCopySelectedRows);
    // The copy is kept by the view, not by the grid, which lets another tab's grid paste it.
    ASSERT_NE(view_.GetRowClipboard(), nullptr);
    view_.SetActiveTab(1);
    Grid(1).OnContextCommand(CBCGGridPFolio::kPasteRows);
    EXPECT_EQ(Symbols(1), (std::vector<CString>{L"AAPL", L"IBM", L"MSFT"}));
    EXPECT_EQ(Symbols(0), (std::vector<CString>{L"IBM", L"MSFT"}));
}

TEST_F(CompanionDocumentTest, ASharedLayoutChangedInOneTabIsShownByTheOthers) {
    view_.OnAddTab();
    view_.SetActiveTab(0);
    view_.OnCommand(CjovCompanionView::kView1 + 1);
    // The command's offset from kView1 is the layout slot, and the command of the slot in use is
    // disabled.
    EXPECT_FALSE(view_.IsCommandEnabled(CjovCompanionView::kView1 + 1));
    EXPECT_TRUE(view_.IsCommandEnabled(CjovCompanionView::kView1));
    CBCGGridPFolio& first = Grid(0);
    first.OnColumnMoved(first.GetLayout().FindColumnIndex(1003), 1);
    // The text is taken after the move, so tab 1, which switches to this layout only later, must
    // show the changed order.
    const CString order = first.GetLayout().GetColumnOrderText();

    view_.SetActiveTab(1);
    view_.OnCommand(CjovCompanionView::kView1 + 1);
    EXPECT_EQ(Grid(1).GetLayout().GetColumnOrderText(), order);
}

TEST_F(CompanionDocumentTest, TheFrameShowsTheAlertIconWhileAnyTabAlerts) {
    view_.OnAddTab();
    const DWORD first = view_.GetTabKey(0);
    const DWORD second = view_.GetTabKey(1);
    // The message carries the tab's key, then 1 or 0 for alert on or off. Because of the key, a
    // tab need not be active to alert.
    view_.OnMessage(CjovCompanionView::kAlertChangedMessage, first, 1);
    view_.OnMessage(CjovCompanionView::kAlertChangedMessage, second, 1);
    EXPECT_EQ(view_.GetTabImage(0), CjovCompanionView::kAlertImage);
    EXPECT_EQ(host_.icons.back(), CCompanionViewHost::kIconAlert);
    // One of two alerts ends: that tab's image goes, but the frame keeps its icon until the last
    // alerting tab is quiet.
    view_.OnMessage(CjovCompanionView::kAlertChangedMessage, first, 0);
    EXPECT_EQ(view_.GetTabImage(0), CjovCompanionView::kNoImage);
    EXPECT_EQ(view_.GetTabImage(1), CjovCompanionView::kAlertImage);
    EXPECT_EQ(host_.icons.back(), CCompanionViewHost::kIconAlert);
    // A key of no tab changes nothing.
    view_.OnMessage(CjovCompanionView::kAlertChangedMessage, 12345, 0);
    EXPECT_EQ(host_.icons.back(), CCompanionViewHost::kIconAlert);
    view_.OnMessage(CjovCompanionView::kAlertChangedMessage, second, 0);
    EXPECT_EQ(host_.icons.back(), CCompanionViewHost::kIconNoAlert);
    EXPECT_EQ(view_.GetFrameIconId(), CCompanionViewHost::kIconNoAlert);
}

TEST_F(CompanionDocumentTest, SaveAsNewOpenGivesThePortfolioBack) {
    Enter(0, L"IBM");
    view_.OnAddTab();
    Enter(1, L"MSFT");
    Enter(1, L"AAPL");
    // Acts on tab 1, which became active when it was added; the empty name must survive the file
    // too.
    Rename(L"");
    view_.OnCommand(CjovCompanionView::kView1 + 2);
    EXPECT_TRUE(doc_.IsModified());

    const CString path = PathOf("a.jvp");
    CString proposed;
    ASSERT_TRUE(doc_.DoSave(std::nullopt, true, [&](const CString& offered) {
        proposed = offered;
        return std::optional<CString>(path);
    }));
    EXPECT_EQ(proposed, L"Untitled.jvp");
    EXPECT_FALSE(doc_.IsModified());
    EXPECT_EQ(doc_.GetPathName(), path);
    EXPECT_EQ(doc_.GetTitle(), L"a.jvp");
    EXPECT_EQ(doc_.GetRecentFiles(), (std::vector<CString>{path}));

    // New empties the view first, so what is checked after the open can only come from the file.
    ASSERT_TRUE(doc_.OnNewDocument());
    EXPECT_EQ(Labels(), (std::vector<CString>{L"Portfolio 1"}));
    EXPECT_TRUE(Symbols(0).empty());

    ASSERT_TRUE(doc_.OnOpenDocument(path));
    EXPECT_FALSE(doc_.IsModified());
    EXPECT_EQ(Labels(), (std::vector<CString>{L"Portfolio 1", L""}));
    EXPECT_EQ(Symbols(0), (std::vector<CString>{L"IBM"}));
    EXPECT_EQ(Symbols(1), (std::vector<CString>{L"MSFT", L"AAPL"}));
    EXPECT_EQ(Grid(0).GetLayout().GetActiveSlot(), 0);
    EXPECT_EQ(Grid(1).GetLayout().GetActiveSlot(), 2);
    EXPECT_TRUE(host_.errors.empty());
}

TEST_F(CompanionDocumentTest, OpeningAMissingFileLeavesOneEmptyTab) {
    Enter(0, L"IBM");
    view_.OnAddTab();
    // The old tabs go even though the open fails, IBM with them; the document ends as it does
    // after New.
    EXPECT_FALSE(doc_.OnOpenDocument(PathOf("missing.jvp")));
    EXPECT_EQ(host_.errors, (std::vector<CString>{L"File is invalid or does not exist"}));
    EXPECT_EQ(Labels(), (std::vector<CString>{L"Portfolio 1"}));
    EXPECT_TRUE(Symbols(0).empty());
    EXPECT_EQ(doc_.GetTitle(), L"Untitled");
    EXPECT_FALSE(doc_.IsModified());
}

TEST_F(CompanionDocumentTest, AFailedSaveKeepsTheFlagAndTheOldFile) {
    Enter(0, L"IBM");
    const CString path = PathOf("a.jvp");
    ASSERT_TRUE(doc_.DoSave(path, true, nullptr));
    const std::string saved = ReadBytes(folder_ / "a.jvp");
    // ReadBytes gives an empty string for a missing file, and two empty strings would let the
    // later comparisons pass.
    ASSERT_FALSE(saved.empty());

    Enter(0, L"MSFT");
    ASSERT_TRUE(doc_.IsModified());
    // The writer's file beside the old one cannot be made: a folder is in its place.
    std::filesystem::create_directory(folder_ / "a.jvp.tmp");
    // The old file is not touched until the new one is written, so a failure at this step leaves
    // its bytes as they were.
    EXPECT_FALSE(doc_.DoSave(path, true, nullptr));
    EXPECT_TRUE(doc_.IsModified());
    EXPECT_EQ(ReadBytes(folder_ / "a.jvp"), saved);
    // The user is told; a save that seems to have worked would lose the edits at exit.
    const CString failed = L"The portfolio could not be saved to " + path;
    EXPECT_EQ(host_.errors, (std::vector<CString>{failed}));
    // Save As onto the same file fails the same way and leaves the file that was there.
    EXPECT_FALSE(
        doc_.DoSave(std::nullopt, true, [&](const CString&) { return std::optional<CString>(path); }));
    EXPECT_TRUE(doc_.IsModified());
    EXPECT_EQ(ReadBytes(folder_ / "a.jvp"), saved);
    EXPECT_EQ(host_.errors, (std::vector<CString>{failed, failed}));
    // Cancel in the dialog saves nothing, and is no failure to report.
    EXPECT_FALSE(doc_.DoSave(std::nullopt, true, [](const CString&) { return std::optional<CString>(); }));
    EXPECT_EQ(host_.errors.size(), 2u);
}

TEST_F(CompanionDocumentTest, NewRemovesTheOldTabsRecords) {
    Enter(0, L"IBM");
    view_.OnAddTab();
    Enter(1, L"MSFT");
    const DWORD oldFirst = view_.GetTabKey(0);
    const DWORD oldSecond = view_.GetTabKey(1);
    ASSERT_EQ(records_.records.count(oldFirst), 1u);
    ASSERT_TRUE(doc_.OnNewDocument());
    // The old records are gone from the map: no pass values their rows or tells their alerts.
    EXPECT_EQ(records_.records.count(oldFirst), 0u);
    EXPECT_EQ(records_.records.count(oldSecond), 0u);
    // The new tab does not take over an old key, so a late message about the old tab cannot match
    // it.
    EXPECT_NE(view_.GetTabKey(0), oldFirst);
    EXPECT_EQ(host_.icons.back(), CCompanionViewHost::kIconNoAlert);
}

TEST_F(CompanionDocumentTest, APassShowsTheActiveTabsRowAndTotals) {
    // The new document's empty totals were shown as its old tabs went.
    const int shown = host_.summaryShown;
    EXPECT_GE(shown, 1);
    view_.OnMessage(CjovCompanionView::kPassDoneMessage, 0, 0);
    EXPECT_EQ(host_.summaryShown, shown);  // no record yet
    Enter(0, L"IBM");
    Grid(0).SetCurrentPlace(0);
    // Moving the current place may already have shown the record, so the pointer is cleared to
    // prove that the pass message itself shows it.
    host_.fieldsRecord = nullptr;
    view_.OnMessage(CjovCompanionView::kPassDoneMessage, 0, 0);
    EXPECT_EQ(host_.summaryShown, shown + 1);
    EXPECT_EQ(host_.fieldsRecord, Grid(0).GetRowInfoInOrder(0)->record);
}

}  // namespace
