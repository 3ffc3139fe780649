// The statistics window without a display: its groups and items, the values a client's
// counter block gives them (whole numbers in en_US conventions, negatives in parentheses), and a
// refresh that leaves unchanged items alone.

#include "engine/gui/localviews/floating_statistics.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/grid/number_locale.h"
#include "platform/win/app.h"
#include "platform/win/messages.h"

namespace {

// Runs the statistics window with no desktop: the fixture opens it over a counter block of its
// own, a test writes counters into that block, calls RefreshEverySecond and reads back the text
// that items show. The window gets its numbers through a callback, so a changed counter reaches
// its items only with the next refresh. The number texts depend on the user number locale, which
// is set before the window exists and reset after it has gone. Items are found by label or by
// build position, so the tests hold both the names and the order fixed.
class StatisticsWindowTest : public ::testing::Test {
  protected:
    StatisticsWindowTest() : app_(L"JOVEng1") {
        // en_US: period decimal point, comma every three digits.
        NumberLocale::SetUser(NumberLocale{L".", L",", 3, true});
        // The callback returns block_ by value, so the window works on a copy as it stood at the
        // call; a test that changes block_ must refresh before it reads an item.
        window_ = std::make_unique<CFloatingStatistics>([this] { return block_; });
        const RECT rect{100, 100, 600, 450};
        // EXPECT rather than ASSERT, because a fatal googletest assertion returns from its
        // function and cannot be used in a constructor.
        EXPECT_TRUE(window_->CreateFloating(L"JOV Statistics View", nullptr, 32905, rect, L"JOV Statistics"));
    }
    ~StatisticsWindowTest() override {
        // Destroyed by hand, ahead of the members, so that the window is gone before the locale
        // its numbers are formatted with is reset.
        window_.reset();
        NumberLocale::ResetUser();
    }
    // Formats the item anew from its value instead of reading what the list has drawn;
    // GetShownText covers the drawn text. An unknown label yields a marker text, so the comparison
    // fails with the label in its message and no null item is dereferenced.
    CString Shown(const wchar_t* label) {
        const jov::ui::CBCGPProp* item = window_->GetPropList().FindItemByName(label);
        if (!item) return L"<no item " + CString(label) + L">";
        return item->FormatProperty();
    }

    CWinApp app_;
    CFrameDisplayBlock block_;
    std::unique_ptr<CFloatingStatistics> window_;
};

TEST_F(StatisticsWindowTest, FiveGroupsHoldTheSeventyOneReadOnlyItemsInOrder) {
    const auto& groups = window_->GetPropList().GetGroups();
    // Fatal on a mismatch, since the loop below indexes names and sizes by group number and would
    // run past their five entries.
    ASSERT_EQ(groups.size(), 5u);
    const std::vector<std::wstring> names = {L"General", L"Totals", L"Historic", L"Daily", L"Other"};
    // General has its two items, Historic the text item besides one item per row of 17 rows.
    const std::vector<size_t> sizes = {2, 17, 18, 17, 17};
    size_t total = 0;
    for (size_t g = 0; g < groups.size(); ++g) {
        EXPECT_TRUE(groups[g]->IsGroup());
        EXPECT_EQ(std::wstring(groups[g]->GetName().GetString()), names[g]);
        EXPECT_EQ(groups[g]->GetSubItems().size(), sizes[g]) << "group " << g;
        for (const auto& item : groups[g]->GetSubItems()) EXPECT_FALSE(item->IsAllowEdit());
        total += groups[g]->GetSubItems().size();
    }
    // 2 general items, 17 rows of four columns (68) and one text item: 2 + 68 + 1 = 71.
    EXPECT_EQ(total, 71u);
    // Build order: the general items, then row by row totals, historic, daily, other.
    const std::vector<std::wstring> firstItems = {L"Connection Ref",
                                                  L"Flagged for Delete Count (excel)",
                                                  L"Processing Activity Count (main)",
                                                  L"Processing Activity Count (Historic)",
                                                  L"Processing Activity Counts (Daily)",
                                                  L"Processing Activity Counts (Other)",
                                                  L"Total Active Topic Count (Total)"};
    // Row r starts at index 2 + 4r for the first twelve rows, so index 6 is the Totals item of the
    // second row.
    for (size_t i = 0; i < firstItems.size(); ++i)
        EXPECT_EQ(std::wstring(window_->GetItem(i)->GetName().GetString()), firstItems[i]);
    // Twelve full rows come first: 2 + 4 * 12 = 50. The text item pushes the five remaining rows
    // on by one, so the last of them takes 67 to 70.
    EXPECT_EQ(std::wstring(window_->GetItem(50)->GetName().GetString()), L"Historic Symbol Being Processed");
    EXPECT_EQ(std::wstring(window_->GetItem(70)->GetName().GetString()),
              L"Processing ignored no updating needed (Other)");
    // Inside its group the text item likewise follows twelve rows, at position 12, and the
    // thirteenth row's historic item comes right after it.
    const auto& historic = groups[2]->GetSubItems();
    EXPECT_EQ(std::wstring(historic[12]->GetName().GetString()), L"Historic Symbol Being Processed");
    EXPECT_EQ(std::wstring(historic[13]->GetName().GetString()),
              L"Topics Requiring update from jov (Historic)");
    EXPECT_EQ(window_->GetListLook().nameCaption, CString(L"Property"));
    EXPECT_EQ(window_->GetListLook().valueCaption, CString(L"Value"));
}

TEST_F(StatisticsWindowTest, BeforeAnyClientEveryNumberIsZeroAndTheTextItemDisabled) {
    // The first pass reads the items as created, the second after one refresh from an all-zero
    // block; both must give the same texts.
    for (int pass = 0; pass < 2; ++pass) {
        for (size_t i = 0; i < CFloatingStatistics::kItemCount; ++i) {
            const CString expected = i == 50 ? CString(L"DISABLED") : CString(L"0");
            EXPECT_EQ(window_->GetItem(i)->FormatProperty(), expected)
                << "pass " << pass << " item " << window_->GetItem(i)->GetName().ToUtf8();
        }
        window_->RefreshEverySecond();
    }
    EXPECT_EQ(Shown(L"Connection Ref"), CString(L"0"));
    // Two refreshes have run by now, and neither found a text that differed from the one set at
    // creation.
    EXPECT_EQ(window_->GetListView().GetRepaintCount(), 0);
}

TEST_F(StatisticsWindowTest, CountersGiveSumsAndDifferencesNegativesInParentheses) {
    block_.values[0] = 5;
    block_.values[6] = 7;
    window_->RefreshEverySecond();
    // Active topics are adds less deletes: 5 - 7 = -2, shown as (2). The other counters are still
    // zero, so the total over the columns is the same.
    EXPECT_EQ(Shown(L"Total Active Topic Count (Historic)"), CString(L"(2)"));
    EXPECT_EQ(Shown(L"Total Active Topic Count (Total)"), CString(L"(2)"));
    EXPECT_EQ(Shown(L"Adds (Total)"), CString(L"5"));
    EXPECT_EQ(Shown(L"Adds (Historic)"), CString(L"5"));
    EXPECT_EQ(Shown(L"Deleted Topic Count (main)"), CString(L"7"));
    EXPECT_EQ(Shown(L"Total Active Topic Count (Daily)"), CString(L"0"));

    // Counter n holds 1000 + n: each item names its counters (hand-read from the counters'
    // meaning), grouped by thousands.
    for (int n = 0; n < CFrameDisplayBlock::kValueCount; ++n)
        block_.values[static_cast<size_t>(n)] = 1000 + n;
    // Not one of the numbered counters: the connection id is a field of its own and feeds only the
    // Connection Ref item checked below.
    block_.connectionId = 3;
    window_->RefreshEverySecond();
    struct Case {
        const wchar_t* label;
        const wchar_t* shown;
    };
    // With a distinct value per counter, an item wired to the wrong one shows a wrong number. The
    // excel update rows would reveal a swap of columns: there the daily counter (1,020 and 1,023)
    // comes before the historic one (1,021 and 1,024), while the adds have historic at 0 and daily
    // at 1.
    const Case cases[] = {
        {L"Connection Ref", L"3"},
        {L"Flagged for Delete Count (excel)", L"1,013"},
        {L"Pending Adds (Total)", L"3,012"},             // 1003 + 1004 + 1005
        {L"Total Active Topic Count (Total)", L"(18)"},  // 3003 - 3021
        {L"Total Active Topic Count (Other)", L"(6)"},   // 1002 - 1008
        {L"Deleted Topic Count (Daily)", L"1,007"},
        {L"Flagged For Deleted Count (Historic)", L"1,015"},
        {L"Excel Updates Total (Historic)", L"1,024"},
        {L"Excel Updates Total (Daily)", L"1,023"},
        {L"Excel Updates Last (Historic)", L"1,021"},
        {L"Excel Updates Last (Daily)", L"1,020"},
        {L"JOV Data request (Other)", L"1,029"},
        {L"Excel Ready data (Dirty) (main)", L"1,030"},
        {L"WIP Data (Dirty) (Historic)", L"1,035"},
        {L"Uninitialised (Daily)", L"1,040"},
        {L"Topics Requiring update from jov (Other)", L"1,045"},
        {L"Ready for excel update (main)", L"1,046"},
        {L"Updated from jov Total Count (main)", L"1,050"},
        {L"Updated from jov no change (Daily)", L"1,056"},
        {L"Processing ignored no updating needed (Other)", L"1,061"},
        {L"Historic Symbol Being Processed", L"DISABLED"},
    };
    // Prints the label on failure, as the two texts alone would not tell which row of the table
    // went wrong.
    for (const Case& c : cases) EXPECT_EQ(Shown(c.label), CString(c.shown)) << CString(c.label).ToUtf8();
}

TEST_F(StatisticsWindowTest, ATickWithUnchangedValuesRepaintsNoItem) {
    block_.values[0] = 5;
    block_.values[6] = 7;
    window_->RefreshEverySecond();
    // Counter 0 reaches the two adds and the two active counts, counter 6 the two deleted counts
    // and the same two active counts: six items.
    const long first = window_->GetListView().GetRepaintCount();
    EXPECT_EQ(first, 6);
    const jov::ui::CBCGPProp* active =
        window_->GetPropList().FindItemByName(L"Total Active Topic Count (Historic)");
    ASSERT_NE(active, nullptr);
    // Reads the text from the list itself: a new value in the item is not enough, the list must
    // have taken it over.
    EXPECT_EQ(window_->GetListView().GetShownText(*active), CString(L"(2)")) << "the list shows the new text";
    // Same block, second refresh: the repaint count may not move, which shows that items are
    // compared before they are redrawn.
    window_->RefreshEverySecond();
    EXPECT_EQ(window_->GetListView().GetRepaintCount(), first);
    // Counter 13 feeds a single item, the excel delete count, so exactly one repaint is added.
    block_.values[13] = 1;
    window_->RefreshEverySecond();
    EXPECT_EQ(window_->GetListView().GetRepaintCount(), first + 1) << "only the excel delete flag changed";
}

TEST_F(StatisticsWindowTest, TheLastClientToSendAChangeIsShown) {
    block_.values[1] = 4;
    block_.connectionId = 1;
    window_->RefreshEverySecond();
    EXPECT_EQ(Shown(L"Adds (Daily)"), CString(L"4"));
    EXPECT_EQ(Shown(L"Connection Ref"), CString(L"1"));
    // The second client's block replaces the first one's: Adds (Daily) must read 9, not 4 + 9 =
    // 13.
    block_.values[1] = 9;
    block_.connectionId = 2;
    window_->RefreshEverySecond();
    EXPECT_EQ(Shown(L"Adds (Daily)"), CString(L"9"));
    EXPECT_EQ(Shown(L"Connection Ref"), CString(L"2"));
}

TEST_F(StatisticsWindowTest, ToolbarHoldsTheTwoListsAndQuoteNoticesAreIgnored) {
    const auto& buttons = window_->GetToolBar().GetButtons();
    // Fatal, because the next lines index both buttons.
    ASSERT_EQ(buttons.size(), 2u);
    EXPECT_EQ(buttons[0].commandId, CFloatingStatistics::kChooseSymbolCommand);
    EXPECT_EQ(buttons[1].commandId, CFloatingStatistics::kChooseSourceCommand);
    // The message returns 0 and, like the toolbar command after it, must leave the items as they
    // were.
    EXPECT_EQ(window_->SendMessage(WM_USER + 19, 1, 2), 0);
    window_->SendMessage(WM_COMMAND, CFloatingStatistics::kChooseSymbolCommand, 0);
    EXPECT_EQ(Shown(L"Adds (Total)"), CString(L"0"));
}

}  // namespace
