// The window kit without a display: toolbar states asked of the owning window, the toolbar's
// lists and date pickers found and reporting to the owner, the command texts, and the tabbed
// window's shared handlers.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/gui/floating_tab_window.h"
#include "engine/gui/grids/plain_grid_ctrl.h"
#include "engine/gui/providerviews/tab_only_window.h"
#include "engine/gui/window_resources.h"
#include "platform/win/message_map.h"
#include "platform/win/messages.h"

namespace {

constexpr UINT kRequery = 32943;
constexpr UINT kToggle = 32944;
constexpr UINT kDate = 32873;
constexpr UINT kSource = 32874;
constexpr RECT kRect{100, 100, 600, 450};

// Handles requery without an update handler, a toggle with one, and the list's and date's
// notifications; leaves the commands of toolbar 173 to nobody.
class KitWindow : public CFloatingTabWindow {
  public:
    int requeries = 0;
    bool pressed = false;
    std::vector<int> listEvents;  // the notification codes in order
    int selectionSeen = -2;
    double dateSeen = -1;

    void OnRequery() { ++requeries; }
    void OnToggle() { pressed = !pressed; }
    void OnUpdateToggle(CCmdUI* ui) { ui->SetCheck(pressed ? 1 : 0); }
    void OnSourceDropDown() { listEvents.push_back(CBN_DROPDOWN); }
    void OnSourceChosen() {
        listEvents.push_back(CBN_SELENDOK);
        selectionSeen = FindToolbarComboBox(kSource)->GetCurSel();
    }
    void OnDate() { dateSeen = FindToolbarDateTime(kDate)->GetTime(); }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(KitWindow, CFloatingTabWindow)
ON_COMMAND(kRequery, OnRequery)
ON_COMMAND(kToggle, OnToggle)
ON_UPDATE_COMMAND_UI(kToggle, OnUpdateToggle)
ON_CONTROL(CBN_DROPDOWN, kSource, OnSourceDropDown)
ON_CONTROL(CBN_SELENDOK, kSource, OnSourceChosen)
ON_COMMAND(kDate, OnDate)
END_MESSAGE_MAP()

class WindowKitTest : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(window_.CreateFloating(L"Kit", nullptr, 1, kRect, L"")); }
    CToolBarBCGjov& Bar() { return window_.GetToolBar(); }
    const CToolBarBCGjov::Button& ButtonOf(UINT command) {
        return Bar().GetButtons()[static_cast<size_t>(Bar().CommandToIndex(command))];
    }
    // Grids for the window's tabs: they outlive the window, which owns them as the data windows do.
    CjovBCGPGridCtrl left_, right_;
    KitWindow window_;
};

TEST_F(WindowKitTest, ToolbarButtonsTakeTheirStatesFromTheOwner) {
    ASSERT_TRUE(window_.CreateToolBar(kBoardToolbar));
    Bar().AddSeparator();
    Bar().AddButton(kRequery);
    Bar().AddButton(kToggle);
    Bar().OnUpdateCmdUI(nullptr, TRUE);
    struct Case {
        UINT command;
        BOOL enabled;
        int check;
    };
    // Nobody handles the commands of toolbar 173: they show disabled.
    for (const Case& c : {Case{32865, FALSE, 0}, Case{32866, FALSE, 0}, Case{32911, FALSE, 0},
                          Case{kRequery, TRUE, 0}, Case{kToggle, TRUE, 0}}) {
        SCOPED_TRACE(c.command);
        EXPECT_EQ(ButtonOf(c.command).enabled, c.enabled);
        EXPECT_EQ(ButtonOf(c.command).check, c.check);
    }
    EXPECT_EQ(Bar().GetButtons()[3].commandId, 0u) << "the separator";
    EXPECT_EQ(Bar().GetImageSize(), (SIZE{16, 15}));

    // A command, then the states again at once.
    Bar().ClickButton(Bar().CommandToIndex(kToggle));
    EXPECT_EQ(ButtonOf(kToggle).check, 1);
    Bar().ClickButton(Bar().CommandToIndex(kRequery));
    EXPECT_EQ(window_.requeries, 1);
    // A disabled button sends nothing.
    Bar().ClickButton(Bar().CommandToIndex(32865));
    Bar().ClickButton(Bar().CommandToIndex(kToggle));
    EXPECT_EQ(ButtonOf(kToggle).check, 0);
    EXPECT_FALSE(Bar().LoadToolBar(4711));
}

TEST_F(WindowKitTest, ButtonTextsComeFromTheCommandStrings) {
    struct Case {
        UINT command;
        const wchar_t* tooltip;
        const wchar_t* status;
    };
    for (const Case& c :
         {Case{32865, L"Refresh Data and Apply Settings", L"Update the display, and apply deletions etc."},
          Case{32866, L"Add Symbol", L"Open dialog to add symbols"},
          Case{32911, L"Field Chooser", L"Customize columns (using drag and drop)"},
          Case{kRequery, L"", L""}}) {
        SCOPED_TRACE(c.command);
        EXPECT_EQ(CToolBarBCGjov::GetTooltipText(c.command), CString(c.tooltip));
        EXPECT_EQ(CToolBarBCGjov::GetStatusText(c.command), CString(c.status));
    }
}

TEST_F(WindowKitTest, ListsAndDatePickersAreFoundAndReportToTheOwner) {
    Bar().AddButton(kDate);
    Bar().AddButton(kSource);
    Bar().AddButton(kRequery);
    Bar().AddButton(kSource);  // a second button of the command goes with the replacement
    auto list = std::make_unique<CBCGPToolbarComboBoxButton>(kSource, 120);
    CBCGPToolbarComboBoxButton* shownList = list.get();
    EXPECT_EQ(Bar().ReplaceButton(kSource, std::move(list)), 2);
    auto date = std::make_unique<CBCGPToolbarDateTimeCtrl>(kDate, 90);
    CBCGPToolbarDateTimeCtrl* shownDate = date.get();
    EXPECT_EQ(Bar().ReplaceButton(kDate, std::move(date)), 1);
    ASSERT_EQ(Bar().GetButtons().size(), 3u);

    EXPECT_EQ(window_.FindToolbarComboBox(kSource), shownList);
    EXPECT_EQ(window_.FindToolbarDateTime(kDate), shownDate);
    EXPECT_EQ(window_.FindToolbarComboBox(kDate), nullptr) << "a date picker is no list";
    EXPECT_EQ(window_.FindToolbarDateTime(kSource), nullptr);
    EXPECT_EQ(window_.FindToolbarComboBox(kRequery), nullptr) << "a plain button";

    shownList->AddItem(L"YAHOO");
    shownList->AddItem(L"EODHD");
    const int listIndex = Bar().CommandToIndex(kSource);
    Bar().OnListDropDown(listIndex);
    Bar().OnListSelect(listIndex, 1);
    Bar().OnListSelect(listIndex, 5);  // no such item: nothing
    EXPECT_EQ(window_.listEvents, (std::vector<int>{CBN_DROPDOWN, CBN_SELENDOK}));
    EXPECT_EQ(window_.selectionSeen, 1);
    EXPECT_EQ(shownList->GetItem(1), CString(L"EODHD"));

    Bar().OnDateChanged(Bar().CommandToIndex(kDate), 45352);
    EXPECT_EQ(window_.dateSeen, 45352);
}

TEST_F(WindowKitTest, TheChangingNoticeComesBeforeTheSwitch) {
    CjovBCGPTabWnd& tabs = window_.GetTabWnd();
    window_.AddGridTab(nullptr, L"First");
    window_.AddGridTab(nullptr, L"Second");
    window_.AddGridTab(nullptr, L"Third");
    std::vector<std::pair<int, int>> notices;  // the tab asked for, the tab active meanwhile
    tabs.SetOnChangingActiveTab([&](int tab) { notices.emplace_back(tab, tabs.GetActiveTab()); });
    ASSERT_TRUE(tabs.SetActiveTab(2));
    EXPECT_FALSE(tabs.SetActiveTab(3));
    EXPECT_EQ(notices, (std::vector<std::pair<int, int>>{{2, 0}}));
    EXPECT_EQ(tabs.GetActiveTab(), 2);
}

TEST_F(WindowKitTest, CtrlTabWrapsRoundTheTabs) {
    CjovBCGPTabWnd& tabs = window_.GetTabWnd();
    for (const wchar_t* label : {L"A", L"B", L"C"}) window_.AddGridTab(nullptr, label);
    struct Step {
        bool previous;
        int active;
    };
    for (const Step& step : {Step{false, 1}, Step{false, 2}, Step{false, 0}, Step{true, 2}, Step{true, 1}}) {
        window_.ActivateNextTab(step.previous);
        EXPECT_EQ(tabs.GetActiveTab(), step.active);
    }
}

TEST_F(WindowKitTest, TabsSwapOnlyWhenSwappingIsOn) {
    CjovBCGPTabWnd& tabs = window_.GetTabWnd();
    window_.AddGridTab(nullptr, L"Left");
    window_.AddGridTab(nullptr, L"Right");
    EXPECT_FALSE(tabs.SwapTabs(0, 1));
    EXPECT_EQ(tabs.GetTabLabel(0), CString(L"Left"));
    tabs.EnableTabSwap(true);
    ASSERT_TRUE(tabs.SwapTabs(0, 1));
    EXPECT_EQ(tabs.GetTabLabel(0), CString(L"Right"));
    EXPECT_EQ(tabs.GetTabLabel(1), CString(L"Left"));
    EXPECT_EQ(tabs.GetActiveTab(), 1) << "the active tab moved with its page";
    EXPECT_FALSE(tabs.SwapTabs(0, 2));
}

TEST_F(WindowKitTest, EachTabKeepsItsGridWhenTabsTradePlaces) {
    CjovBCGPTabWnd& tabs = window_.GetTabWnd();
    CjovBCGPGridCtrl* const left = &left_;
    CjovBCGPGridCtrl* const right = &right_;
    window_.AddGridTab(left, L"Left");
    window_.AddGridTab(nullptr, L"Notes");
    window_.AddGridTab(right, L"Right");
    EXPECT_EQ(window_.GetGrids(), (std::vector<CjovBCGPGridCtrl*>{left, right}));
    EXPECT_EQ(window_.GetActiveGrid(), left);
    EXPECT_EQ(window_.GetTabGrid(3), nullptr);
    struct Step {
        bool swapping;
        int first, second;
        std::vector<CjovBCGPGridCtrl*> grids;  // by tab, after the step
        CjovBCGPGridCtrl* active;
    };
    for (const Step& step :
         {Step{false, 0, 2, {left, nullptr, right}, left}, Step{true, 0, 2, {right, nullptr, left}, left},
          Step{true, 1, 2, {right, left, nullptr}, left}, Step{true, 0, 3, {right, left, nullptr}, left}}) {
        SCOPED_TRACE(testing::Message() << step.swapping << " " << step.first << "<->" << step.second);
        tabs.EnableTabSwap(step.swapping);
        tabs.SwapTabs(step.first, step.second);
        for (int tab = 0; tab < 3; ++tab)
            EXPECT_EQ(window_.GetTabGrid(tab), step.grids[static_cast<size_t>(tab)]);
        EXPECT_EQ(window_.GetActiveGrid(), step.active) << "the active tab moved with its grid";
    }
}

// A board of two plain grids.
class TwoBoardWindow : public CTabOnlyWindow {
  public:
    TwoBoardWindow() {
        AddGridTab(L"First", first);
        AddGridTab(L"Second", second);
    }
    CPlainGridCtrl first, second;
};

TEST(TabOnlyWindowTest, ATabChangeOnABoardGoesAhead) {
    TwoBoardWindow window;
    CjovBCGPTabWnd& tabs = window.GetTabWindow();
    EXPECT_EQ(window.GetActiveTabGrid(), &window.first);
    EXPECT_EQ(window.OnChangingActiveTab(1), 0) << "the change is allowed";
    ASSERT_TRUE(tabs.SetActiveTab(1));
    EXPECT_EQ(tabs.GetActiveTab(), 1);
    EXPECT_EQ(window.GetActiveTabGrid(), &window.second);
    // Board tabs stay where they are.
    EXPECT_FALSE(tabs.SwapTabs(0, 1));
    EXPECT_EQ(tabs.GetTabLabel(0), CString(L"First"));
}

TEST_F(WindowKitTest, TheFieldChooserButtonIsUpWithoutAShownChooser) {
    window_.AddGridTab(nullptr, L"Only");
    Bar().AddButton(CFloatingTabWindow::kFieldChooserCommand);
    Bar().OnUpdateCmdUI(nullptr, FALSE);
    EXPECT_TRUE(Bar().GetButtons()[0].enabled) << "the tabbed window handles the field chooser";
    EXPECT_EQ(Bar().GetButtons()[0].check, 0);
    // A tab without a grid: the command does nothing.
    Bar().ClickButton(0);
    EXPECT_EQ(Bar().GetButtons()[0].check, 0);
}

}  // namespace
