// The Status window without a display: the tree its source lists give, the log each node
// shows, the toolbar's states, the commands and their keys' hooks, scrolling while lines
// arrive, and the logs' controls taken back before the window's controls go.

#include "engine/gui/localviews/floating_status.h"

#include <gtest/gtest.h>
#include <time.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/status_logs.h"
#include "engine/gui/localviews/status_source_nodes.h"
#include "engine/settings/global_options.h"
#include "platform/ui/popup_menu.h"
#include "platform/win/app.h"
#include "platform/win/clock.h"
#include "tests/support/cstring_print.h"

namespace {

using namespace std::chrono;
using Node = jov::ui::TreeView::Node;

// Every log empty and unpaused, as a fresh engine has them.
void ResetLogs() {
    // The logs are shared by the whole process and outlive a test's window, so lines or a pause
    // left by one test would otherwise show up in the next.
    for (CStatusItem* log : GetStatusLogs().GetAllLogs()) {
        log->Clear();
        log->paused = false;
        // The measures belong to the window that last showed the log; zero makes the next window's
        // layout supply them again, as the scrolling test checks for visibleHeight.
        log->visibleHeight = 0;
        log->charWidth = log->charHeight = 0;
    }
}

// Owns the options, the window and the list of restarted sources. A test fills the source lists
// and options first and calls Open afterwards, because the tree is made from them.
class StatusWindowTest : public ::testing::Test {
  protected:
    StatusWindowTest() : app_(L"JOVEng1") {
        // tzset makes the C library take up the changed TZ; without UTC the hour in front of a log
        // line would depend on the machine.
        setenv("TZ", "UTC", 1);
        tzset();
        // With the clock standing at 09:30:05, each log line gets the same known prefix, which
        // Line() puts in front of the expected text.
        jov::Clock::SetFixed(sys_days(year(2024) / March / 15) + hours(9) + minutes(30) + seconds(5));
        options_.Initialize();
        // Only a pointer is handed over, so options_ must stay alive until the destructor
        // withdraws it.
        SetGlobalOptions(&options_);
        ResetLogs();
    }
    ~StatusWindowTest() override {
        // The window goes first: it takes its controls back from the logs and may still read the
        // options. Then the logs are emptied, and last the global pointer is cleared, before
        // options_ itself is destroyed.
        window_.reset();
        ResetLogs();
        SetGlobalOptions(nullptr);
    }
    // The name serves as both of the source's first two texts, so a caption built from the source
    // shows it unchanged, as in "JOV Status - IQFEED".
    void AddDay(const wchar_t* name, int id) {
        options_.GetRealtimeSourceList().AddSource(name, name, L"", id, 0);
    }
    void AddHistoric(const wchar_t* name, int id) {
        options_.GetHistoricSourceList().AddSource(name, name, L"", id, 0);
    }
    CFloatingStatus& Open() {
        // Restart requests end up in restarted_ in the order they were sent; no connection is
        // involved.
        window_ = std::make_unique<CFloatingStatus>([this](int id) { restarted_.push_back(id); });
        const RECT rect{100, 100, 600, 450};
        EXPECT_TRUE(window_->CreateFloating(L"JOV Status", nullptr, 32856, rect, L"Status"));
        window_->UpdateCaption();
        window_->FlushToWindow();  // the frame's timer, which lays the window out first
        return *window_;
    }
    // The labels under a node, in order.
    std::vector<std::wstring> Labels(Node parent) {
        // With kNoNode as the parent this gives the labels of the roots.
        std::vector<std::wstring> labels;
        for (Node node : window_->GetTree().GetChildren(parent))
            labels.push_back(window_->GetTree().GetItemText(node).GetString());
        return labels;
    }
    // Looks at direct children only and compares the whole label. The parent matters because a
    // label can occur twice: "EODHD" stands under both Historic and Day, with a different log
    // behind each.
    Node Child(Node parent, const wchar_t* label) {
        for (Node node : window_->GetTree().GetChildren(parent))
            if (window_->GetTree().GetItemText(node) == label) return node;
        return jov::ui::TreeView::kNoNode;
    }
    // Reads the text of the shown log's pane, not of the log, so lines still pending in the log
    // are missing here.
    CString Shown() {
        CStatusLogPane* pane = window_->GetPane(window_->GetShownLog());
        return pane ? pane->GetWindowText() : CString(L"<no log shown>");
    }
    // The expected form of one line: time, a space, the text and a line break, so "first" becomes
    // 9 + 5 + 2 = 16 characters.
    static CString Line(const wchar_t* text) { return CString(L"09:30:05 ") + text + L"\r\n"; }

    CWinApp app_;
    CGlobalOptions options_;
    std::vector<int> restarted_;
    // Declared last, so even without the explicit reset it would be destroyed before the options
    // and the list that its callback writes to.
    std::unique_ptr<CFloatingStatus> window_;
};

TEST_F(StatusWindowTest, EodhdAsAHistoricSourceOnlyListsItUnderHistoricAndUnderDay) {
    AddHistoric(L"EODHD", 1031);
    CFloatingStatus& window = Open();
    jov::ui::TreeView& tree = window.GetTree();
    EXPECT_EQ(Labels(jov::ui::TreeView::kNoNode),
              (std::vector<std::wstring>{L"General", L"Historic", L"Day"}));
    for (Node root : tree.GetChildren(jov::ui::TreeView::kNoNode)) EXPECT_TRUE(tree.IsBold(root));
    EXPECT_EQ(Labels(window.GetGeneralRoot()), std::vector<std::wstring>{L"General Status"});
    // No Norgate source was added, yet the group is there: it depends on option 264, which this
    // test leaves alone.
    EXPECT_EQ(Labels(window.GetHistoricRoot()), (std::vector<std::wstring>{L"EODHD", L"Norgate"}));
    // One historic EODHD source gives two nodes, log 1031 here under Historic and log 16 under
    // Day. FinDynamics is listed without being in either source list.
    EXPECT_EQ(Labels(window.GetDayRoot()), (std::vector<std::wstring>{L"EODHD", L"FinDynamics"}));
    EXPECT_TRUE(tree.IsExpanded(window.GetDayRoot()));
    EXPECT_TRUE(tree.IsExpanded(window.GetHistoricRoot()));
    EXPECT_FALSE(tree.IsExpanded(window.GetGeneralRoot()));
    // Each node is its log's, and the log knows its node, its id and its control.
    struct Case {
        Node parent;
        const wchar_t* label;
        int logId;
    };
    // Checks the links in both directions: from the log to its node and pane, and from the node's
    // place in the tree to the log.
    for (const Case& c :
         {Case{window.GetHistoricRoot(), L"EODHD", 1031}, Case{window.GetDayRoot(), L"EODHD", 16},
          Case{window.GetDayRoot(), L"FinDynamics", 2005},
          Case{window.GetGeneralRoot(), L"General Status", 9999}}) {
        CStatusItem* log = GetStatusLog(c.logId);
        EXPECT_EQ(CFloatingStatus::NodeOf(*log), Child(c.parent, c.label)) << c.logId;
        EXPECT_EQ(log->id, c.logId);
        EXPECT_EQ(log->control, window.GetPane(log)) << c.logId;
        EXPECT_TRUE(log->control->HasWindow());
    }
}

// Calls the listing function directly, without a window, so that many combinations of sources can
// be tried cheaply.
TEST_F(StatusWindowTest, SourceListsDecideTheNodes) {
    struct Case {
        std::vector<const wchar_t*> day, historic;
        bool norgateDisabled;
        std::vector<std::wstring> expected;  // "parent/label/log"
    };
    // A source may give nodes on both sides: IQFEED as a day source lists 1003 and 7, TRADIER as a
    // historic one lists 1002 and 13. STOCKWATCH gives two historic nodes. TIINGO2 without TIINGO
    // gives none, just as EODHD2 without EODHD.
    const Case cases[] = {
        {{}, {L"EODHD"}, true, {L"H/EODHD/1031", L"D/EODHD/16", L"D/FinDynamics/2005"}},
        {{L"EODHD2"}, {}, true, {L"D/FinDynamics/2005"}},  // EODHD2 needs EODHD
        {{L"EODHD", L"EODHD2"}, {}, true, {L"D/EODHD/16", L"D/EODHD2/21", L"D/FinDynamics/2005"}},
        {{L"IQFEED"}, {}, true, {L"H/IQFeed/1003", L"D/IQFeed/7", L"D/FinDynamics/2005"}},
        {{}, {L"NORGATE-AU", L"NORGATE-US"}, true, {L"D/FinDynamics/2005"}},
        {{},
         {L"NORGATE-AU", L"NORGATE-US"},
         false,
         {L"H/Norgate/0", L"N/US/1015", L"N/AU/1016", L"D/FinDynamics/2005"}},
        {{L"TIINGO2"},
         {L"STOCKWATCH", L"TRADIER"},
         true,
         {L"H/StockWatch (Historic)/1007", L"H/StockWatch CA (Historic)/1008", L"H/Tradier/1002",
          L"D/Tradier/13", L"D/FinDynamics/2005"}},
    };
    for (const Case& c : cases) {
        CSourceList day, historic;
        // All day sources get id 1 and all historic ones 1001, so the expected log ids can only
        // come from the names: EODHD is added with 1001 and still listed with 1031.
        for (const wchar_t* name : c.day) day.AddSource(name, name, L"", 1, 0);
        for (const wchar_t* name : c.historic) historic.AddSource(name, name, L"", 1001, 0);
        std::vector<std::wstring> listed;
        for (const StatusSourceNode& node : ListStatusSourceNodes(day, historic, c.norgateDisabled)) {
            const wchar_t* parent = node.parent == StatusNodeParent::Day        ? L"D"
                                    : node.parent == StatusNodeParent::Historic ? L"H"
                                    : node.parent == StatusNodeParent::Norgate  ? L"N"
                                                                                : L"G";
            // Joins parent, label and log id into one text, so that a single vector comparison
            // covers all three and the order of the nodes.
            listed.push_back(std::wstring(parent) + L"/" + node.label.GetString() + L"/" +
                             std::to_wstring(node.logId));
        }
        EXPECT_EQ(listed, c.expected) << (c.day.empty() ? "" : CString(c.day[0]).ToUtf8());
    }
}

TEST_F(StatusWindowTest, TheNorgateConnectionSwitchedOffLeavesNoNorgateGroup) {
    AddHistoric(L"NORGATE-US", 1015);
    // Option 264 set to 1 switches the Norgate connection off; the source added above must then
    // bring neither a group nor a pane for its log.
    options_.SetLongOption(264, 1);
    CFloatingStatus& window = Open();
    EXPECT_EQ(window.GetNorgateGroup(), jov::ui::TreeView::kNoNode);
    EXPECT_EQ(Labels(window.GetHistoricRoot()), std::vector<std::wstring>{});
    EXPECT_EQ(GetStatusLog(1015)->control, nullptr);
}

TEST_F(StatusWindowTest, GeneralStatusIsSelectedFirstWithACaptionThatNamesNoSource) {
    // Written before the window exists: the line waits in the log until a pane can take it.
    AddStatusLine(kMainStatusLog, L"Engine started");
    CFloatingStatus& window = Open();
    ASSERT_EQ(window.GetShownLog(), GetStatusLog(kMainStatusLog));
    EXPECT_EQ(window.GetTree().GetSelectedItem(), Child(window.GetGeneralRoot(), L"General Status"));
    // The general log has no source to name: no dash left hanging.
    EXPECT_EQ(window.GetCaption(), L"JOV Status");
    EXPECT_EQ(window.GetMiniFrame().GetCaption(), L"JOV Status");
    EXPECT_EQ(Shown(), Line(L"Engine started")) << "the selection flushed the log at once";
    // The shown pane alone carries kShownId and the hidden one has id 0, so a lookup by control id
    // cannot hit a hidden log.
    EXPECT_EQ(window.GetPane(window.GetShownLog())->GetControlId(), CStatusLogPane::kShownId);
    EXPECT_TRUE(window.GetPane(window.GetShownLog())->GetView().IsShown());
    EXPECT_FALSE(window.GetPane(GetStatusLog(2005))->GetView().IsShown());
    EXPECT_EQ(window.GetPane(GetStatusLog(2005))->GetControlId(), 0u);
    EXPECT_GE(window.GetSplitter().GetColumnWidth(), CFloatingStatus::kMinTreeWidth);
}

TEST_F(StatusWindowTest, TheDayRootShowsTheDefaultDaySourcesLogAndTheNorgateGroupChangesNothing) {
    AddDay(L"IQFEED", 7);
    AddHistoric(L"EODHD", 1031);
    AddHistoric(L"NORGATE-US", 1015);
    options_.SetStringOption(19, L"IQFEED");  // the default day source; option 87 follows
    options_.SetStringOption(35, L"EODHD");   // the default historic source; option 88 follows
    // Checks the precondition: the roots stand for the logs of the default sources, so the test
    // means nothing unless the numeric options followed the names.
    ASSERT_EQ(options_.GetLongOption(87), 7);
    ASSERT_EQ(options_.GetLongOption(88), 1031);
    AddStatusLine(7, L"IQFeed connected");
    CFloatingStatus& window = Open();
    jov::ui::TreeView& tree = window.GetTree();

    // A root has no log of its own; selecting it moves the selection on to the default source's
    // node below it.
    tree.SelectItem(window.GetDayRoot());
    EXPECT_EQ(window.GetShownLog(), GetStatusLog(7));
    EXPECT_EQ(tree.GetSelectedItem(), Child(window.GetDayRoot(), L"IQFeed"))
        << "the selection moved to the node";
    EXPECT_EQ(Shown(), Line(L"IQFeed connected"));
    // The caption takes the source's text from the options, "IQFEED", while the tree has its own
    // spelling, "IQFeed".
    EXPECT_EQ(window.GetCaption(), L"JOV Status - IQFEED");

    // Unlike the roots, the group stands for no source, so the pane shown before stays.
    tree.SelectItem(window.GetNorgateGroup());
    EXPECT_EQ(window.GetShownLog(), GetStatusLog(7)) << "the group node shows no log of its own";

    tree.SelectItem(window.GetHistoricRoot());
    EXPECT_EQ(window.GetShownLog(), GetStatusLog(1031));
    EXPECT_EQ(tree.GetSelectedItem(), Child(window.GetHistoricRoot(), L"EODHD"));
    EXPECT_FALSE(window.GetPane(GetStatusLog(7))->GetView().IsShown()) << "the log left is hidden";

    // The frame's show-status-page message names a log; an id without a log changes nothing.
    window.SelectSourcePage(9999);
    EXPECT_EQ(window.GetShownLog(), GetStatusLog(kMainStatusLog));
    window.SelectSourcePage(4);
    EXPECT_EQ(window.GetShownLog(), GetStatusLog(kMainStatusLog));
}

TEST_F(StatusWindowTest, LinesWrittenWhilePausedAppearTogetherInOrderAfterThePause) {
    CFloatingStatus& window = Open();
    AddStatusLine(kMainStatusLog, L"before");
    window.FlushToWindow();
    EXPECT_FALSE(window.IsCommandPressed(CFloatingStatus::kPauseCommand));
    window.PauseLog();  // Ctrl+P
    EXPECT_TRUE(window.IsCommandPressed(CFloatingStatus::kPauseCommand))
        << "Pause shows pressed while paused";
    EXPECT_TRUE(window.IsCommandEnabled(CFloatingStatus::kPauseCommand));
    // Three flushes during the pause: each must leave the new line pending and not let it slip
    // into the view.
    for (const wchar_t* text : {L"one", L"two", L"three"}) {
        AddStatusLine(kMainStatusLog, text);
        window.FlushToWindow();  // the frame's timer
    }
    EXPECT_EQ(Shown(), Line(L"before"));
    window.SendMessage(WM_COMMAND, CFloatingStatus::kPauseCommand, 0);  // the toolbar button
    EXPECT_FALSE(window.IsCommandPressed(CFloatingStatus::kPauseCommand));
    // No flush is called after the button, so ending the pause has to bring the waiting lines in
    // by itself.
    EXPECT_EQ(Shown(), Line(L"before") + Line(L"one") + Line(L"two") + Line(L"three"));
}

TEST_F(StatusWindowTest, DeleteLogEmptiesTheLogAndTheLastTextIsLoggedAgainAtOnce) {
    CFloatingStatus& window = Open();
    EXPECT_FALSE(window.IsCommandEnabled(CFloatingStatus::kDeleteLogCommand)) << "nothing to delete";
    AddStatusLine(kMainStatusLog, L"Polling EODHD");
    EXPECT_TRUE(window.IsCommandEnabled(CFloatingStatus::kDeleteLogCommand)) << "a pending line counts";
    window.FlushToWindow();
    window.ClearLog();  // Ctrl+D
    EXPECT_EQ(Shown(), L"");
    CString text;
    // Asks the log itself as well, since an empty view could also mean that only the control was
    // cleared.
    GetStatusLog(kMainStatusLog)->GetText(text);
    EXPECT_EQ(text, L"");
    EXPECT_FALSE(window.IsCommandEnabled(CFloatingStatus::kDeleteLogCommand));
    // The clock stands still, so this line equals the deleted one down to its time. It must count
    // as new, which requires the delete to forget the last text too.
    AddStatusLine(kMainStatusLog, L"Polling EODHD");
    window.FlushToWindow();
    EXPECT_EQ(Shown(), Line(L"Polling EODHD")) << "the repeat is not dropped after the delete";
    window.SendMessage(WM_COMMAND, CFloatingStatus::kDeleteLogCommand, 0);
    EXPECT_EQ(Shown(), L"");
}

TEST_F(StatusWindowTest, ResetConnectionIsForTheStreamingSourcesAndRestartsTheShownOne) {
    // Of the five pairs such as SCHWAB and SCHWAB2, both members are added, because only the
    // second member's log allows a restart: 11 does, 14 does not.
    for (const auto& [name, id] : {std::pair{L"IQFEED", 7},
                                   {L"POLYGON", 6},
                                   {L"SCHWAB", 14},
                                   {L"SCHWAB2", 11},
                                   {L"TDA", 9},
                                   {L"FMP", 18},
                                   {L"FMP2", 19},
                                   {L"TIINGO", 5},
                                   {L"TIINGO2", 20},
                                   {L"EODHD", 16},
                                   {L"EODHD2", 21},
                                   {L"TRADIER2", 22}})
        AddDay(name, id);
    for (const auto& [name, id] : {std::pair{L"IB", 1004}, {L"TRADIER", 1002}, {L"YAHOO", 1001}})
        AddHistoric(name, id);
    CFloatingStatus& window = Open();
    // IB is added as a historic source only, yet its logs 8 and 1004 must both have a pane.
    const std::vector<int> logIds = {9999, 7,  1003, 8,  1004, 9,  11, 14,   6,    5,
                                     20,   19, 18,   16, 21,   22, 13, 1002, 1001, 2005};
    std::vector<int> enabled;
    for (int id : logIds) {
        CStatusItem* log = GetStatusLog(id);
        ASSERT_NE(window.GetPane(log), nullptr) << id;
        window.SelectSourcePage(id);
        // Fatal, because the button's state read next would otherwise belong to the log shown
        // before.
        ASSERT_EQ(window.GetShownLog(), log) << id;
        if (window.IsCommandEnabled(CFloatingStatus::kResetConnectionCommand)) enabled.push_back(id);
        // Sent for the disabled logs too: the command handler must refuse them itself and not rely
        // on a greyed button.
        window.SendMessage(WM_COMMAND, CFloatingStatus::kResetConnectionCommand, 0);
    }
    // In the order of logIds, not sorted, which is why 20 stands before 19.
    EXPECT_EQ(enabled, (std::vector<int>{7, 8, 9, 11, 20, 19, 21, 22}));
    EXPECT_EQ(restarted_, enabled) << "the button sends only while enabled";
    restarted_.clear();
    window.SelectSourcePage(8);
    window.RequeryAll();  // Ctrl+R
    // In spite of its name the call restarts the shown log's source only.
    EXPECT_EQ(restarted_, std::vector<int>{8});
}

TEST_F(StatusWindowTest, CtrlTabWalksTheTreeAndCtrlLSelectsTheWholeLog) {
    AddDay(L"IQFEED", 7);
    options_.SetStringOption(19, L"IQFEED");
    // Without a default historic source the Historic root has no log to pass the selection on to;
    // with Norgate switched off its group cannot be a stop on the walk either.
    options_.SetStringOption(35, L"NONE");
    options_.SetLongOption(264, 1);
    CFloatingStatus& window = Open();
    jov::ui::TreeView& tree = window.GetTree();
    auto selected = [&] { return std::wstring(tree.GetItemText(tree.GetSelectedItem()).GetString()); };
    // From "General Status": its parent's next sibling, "Historic", which holds IQFeed's
    // historic node but stands for the default historic log (none here): it stays selected.
    window.ActivateNextTab(false);
    EXPECT_EQ(selected(), L"Historic");
    // From the Historic root the walk goes on to the next root and does not descend, so the
    // historic IQFeed node is passed over going forward.
    window.ActivateNextTab(false);
    EXPECT_EQ(tree.GetSelectedItem(), Child(window.GetDayRoot(), L"IQFeed")) << "Day stands for IQFeed's log";
    window.ActivateNextTab(false);
    EXPECT_EQ(selected(), L"FinDynamics");
    window.ActivateNextTab(false);
    EXPECT_EQ(selected(), L"General Status") << "after the last child of the last root: the first root, "
                                                "which stands for the general log";
    EXPECT_EQ(window.GetShownLog(), GetStatusLog(kMainStatusLog));
    window.ActivateNextTab(true);
    EXPECT_EQ(selected(), L"FinDynamics") << "backward from the first: the last child of the last root";
    tree.SelectItem(Child(window.GetDayRoot(), L"IQFeed"));
    window.ActivateNextTab(true);
    EXPECT_EQ(tree.GetSelectedItem(), Child(window.GetHistoricRoot(), L"IQFeed"))
        << "the last child of the node before the parent";

    AddStatusLine(7, L"first");
    AddStatusLine(7, L"second");
    window.SelectSourcePage(7);
    window.CopyLog();  // Ctrl+L: select all, then copy
    int start = -1, end = -1;
    window.GetPane(GetStatusLog(7))->GetView().GetSel(start, end);
    EXPECT_EQ(start, 0);
    // The end lies behind the last character: 16 for the first line and 17 for the second make a
    // selection from 0 to 33, final line break included.
    EXPECT_EQ(end, Shown().GetLength());
    EXPECT_EQ(window.GetPane(GetStatusLog(7))->GetView().GetSelectedText(), Line(L"first") + Line(L"second"));
}

TEST_F(StatusWindowTest, TheContextMenuOffersCopyAndSelectAll) {
    CFloatingStatus& window = Open();
    // Loads the menu from its resource, so the test reads the entries without popping anything up.
    std::unique_ptr<jov::ui::PopupMenu> menu =
        jov::ui::PopupMenu::LoadFromResource(CFloatingStatus::kContextMenuId);
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->GetItems().size(), 2u);
    EXPECT_EQ(menu->GetItems()[0].id, CFloatingStatus::kMenuCopy);
    EXPECT_EQ(menu->GetItems()[0].text, L"Copy");
    EXPECT_EQ(menu->GetItems()[1].id, CFloatingStatus::kMenuSelectAll);
    EXPECT_EQ(menu->GetItems()[1].text, L"Select All");
    AddStatusLine(kMainStatusLog, L"<b>not bold</b> & <i>plain</i>");
    window.FlushToWindow();
    // The same WM_COMMAND that choosing the menu entry sends, so the handler is tried without a
    // menu on screen.
    window.SendMessage(WM_COMMAND, CFloatingStatus::kMenuSelectAll, 0);
    EXPECT_EQ(window.GetPane(GetStatusLog(kMainStatusLog))->GetView().GetSelectedText(),
              Line(L"<b>not bold</b> & <i>plain</i>"))
        << "markup stays text";
}

TEST_F(StatusWindowTest, AThousandLineLogFollowsItsEndAndStaysWhereTheUserScrolledUp) {
    CFloatingStatus& window = Open();
    jov::ui::LogTextView& view = window.GetPane(GetStatusLog(kMainStatusLog))->GetView();
    // Taken once, as the window keeps its size during the test; the positions below are worked out
    // from it.
    const int visible = view.GetVisibleLineCount();
    ASSERT_GT(visible, 5);
    EXPECT_EQ(window.GetShownLog()->visibleHeight, window.GetPaneHeight());
    // The numbers keep successive texts different, so no line is dropped as a repeat and the line
    // counts stay predictable. One flush covers the whole batch, like a timer tick after many
    // lines.
    auto write = [&](int from, int count) {
        for (int i = from; i < from + count; ++i) {
            CString text;
            text.Format(L"line %d", i);
            AddStatusLine(kMainStatusLog, text);
        }
        window.FlushToWindow();
    };
    // The last line of text is the one before the empty line after the last line break.
    auto lastLineShown = [&] {
        const int last = view.GetLineCount() - 2;
        return view.GetFirstVisibleLine() <= last && last < view.GetFirstVisibleLine() + visible;
    };
    write(0, 1000);
    EXPECT_EQ(view.GetLineCount(), 1001);
    EXPECT_TRUE(lastLineShown()) << "first visible " << view.GetFirstVisibleLine();
    EXPECT_EQ(view.GetFirstVisibleLine(), 1000 - visible) << "the last line at the bottom";
    // Repeated small batches show that the view, once moved to the end by a flush, still counts as
    // being at the end for the next one.
    for (int batch = 0; batch < 5; ++batch) {
        write(1000 + batch * 3, 3);
        EXPECT_TRUE(lastLineShown()) << "batch " << batch << " first visible " << view.GetFirstVisibleLine();
    }
    view.SetFirstVisibleLine(400);  // the user scrolls up
    write(2000, 20);
    EXPECT_EQ(view.GetFirstVisibleLine(), 400);
    // Position 0 is tried separately, as it is also where a view that was never scrolled stands.
    view.SetFirstVisibleLine(0);  // and to the very top
    write(3000, 20);
    EXPECT_EQ(view.GetFirstVisibleLine(), 0);
    // By now there are 1015 + 40 = 1055 lines of text and a line count of 1056. The first visible
    // line becomes 1055 - visible, the same place as when following, so the view must follow
    // again.
    view.SetFirstVisibleLine(view.GetLineCount() - 1 - visible);  // back to the end
    write(4000, 4);
    EXPECT_TRUE(lastLineShown());
}

TEST_F(StatusWindowTest, ClosingTheWindowTakesEveryControlBackBeforeTheControlsGo) {
    AddHistoric(L"EODHD", 1031);
    CFloatingStatus& window = Open();
    // Collected before the close, because afterwards a log no longer tells that it had a control.
    std::vector<CStatusItem*> listed;
    for (CStatusItem* log : GetStatusLogs().GetAllLogs())
        if (log->control) listed.push_back(log);
    ASSERT_EQ(listed.size(), 4u);  // general, historic EODHD, day EODHD, FinDynamics
    // Destroys the window and its controls but not the C++ object, which window_ still owns; that
    // is why its methods can be called below.
    window.DestroyWindow();        // the frame closes
    for (CStatusItem* log : listed) {
        EXPECT_EQ(log->control, nullptr);
        EXPECT_EQ(log->treeItem, nullptr);
    }
    EXPECT_EQ(window.GetShownLog(), nullptr);
    // A worker's line and the timer's flush after the close keep the line pending.
    AddStatusLine(16, L"after the close");
    window.FlushToWindow();
    // Flushed directly as well, since the window no longer shows this log and its own flush might
    // simply pass it by.
    GetStatusLog(16)->FlushToWindow();
    CString text;
    GetStatusLog(16)->GetText(text);
    EXPECT_EQ(text, Line(L"after the close"));
    EXPECT_TRUE(GetStatusLog(16)->HasPending());
    // Every command tolerates the missing log.
    window.PauseLog();
    window.CopyLog();
    window.ClearLog();
    window.RequeryAll();
    window.ActivateNextTab(false);
    window.UpdateCaption();
    EXPECT_EQ(window.GetCaption(), L"JOV Status");
    // RequeryAll ran above with no log shown, so no restart may have been sent.
    EXPECT_TRUE(restarted_.empty());
}

}  // namespace
