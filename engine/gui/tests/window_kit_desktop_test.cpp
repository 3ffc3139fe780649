// The window kit on a virtual desktop, in-process with the hidden frame: a floating window with
// toolbar 173, the field chooser, a requery button, a drop-down list and a date picker, and a
// tab window of two tabs each holding a grid. The buttons nobody handles show disabled, the
// handled one enabled; the field chooser opens and closes from its button and shows pressed
// while open; the active tab's label is drawn bold in its colour; a tab dragged onto the other
// trades places with it only while swapping is on; the list tells its owner that it opened and
// what was picked, the date picker the date typed; the grid takes Ctrl+A and Ctrl+C. A board's
// toolbar lays itself out again before another of its tabs shows.

#include <gtest/gtest.h>
#include <wx/clipbrd.h>
#include <wx/datetime.h>
#include <wx/image.h>
#include <wx/intl.h>
#include <wx/textctrl.h>
#include <wx/window.h>

#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/gui/floating_tab_window.h"
#include "engine/gui/grids/plain_grid_ctrl.h"
#include "engine/gui/providerviews/tab_only_window.h"
#include "engine/gui/tests/desktop_fixture.h"
#include "engine/gui/tests/door_gui_thread.h"
#include "engine/gui/window_resources.h"
#include "platform/ui/property_list_view.h"
#include "platform/win/message_map.h"

using namespace std::chrono_literals;

namespace {

constexpr UINT kRequery = 32943;
constexpr UINT kDate = 32873;
constexpr UINT kSource = 32874;
// The spin edit of a bar length and the plain button that adds it.
constexpr UINT kSpin = 32953;
constexpr UINT kAddInterval = 32955;
constexpr double kFirstOfMarch2024 = 45352;
constexpr char kTitle[] = "Kit Test Window";

class KitTestWindow : public CFloatingTabWindow {
  public:
    int requeries = 0;
    std::vector<int> listEvents;  // the list's notification codes in order
    int chosen = -2;
    double dateSeen = -1;
    void OnRequery() { ++requeries; }
    // The list's plain command, which keeps it enabled as the data windows' lists are.
    void OnSource() {}
    void OnSourceDropDown() { listEvents.push_back(CBN_DROPDOWN); }
    void OnSourceChosen() {
        listEvents.push_back(CBN_SELENDOK);
        chosen = FindToolbarComboBox(kSource)->GetCurSel();
    }
    void OnDate() { dateSeen = FindToolbarDateTime(kDate)->GetTime(); }
    void OnSpin() {}
    void OnAddInterval() {}
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(KitTestWindow, CFloatingTabWindow)
ON_COMMAND(kRequery, OnRequery)
ON_COMMAND(kSource, OnSource)
ON_CONTROL(CBN_DROPDOWN, kSource, OnSourceDropDown)
ON_CONTROL(CBN_SELENDOK, kSource, OnSourceChosen)
ON_COMMAND(kDate, OnDate)
ON_COMMAND(kSpin, OnSpin)
ON_COMMAND(kAddInterval, OnAddInterval)
END_MESSAGE_MAP()

// Two rows of a name and a count.
class WordGrid : public CjovBCGPGridCtrl {
  public:
    WordGrid() {
        GetLayout().AddColumn(L"Name", 101, 0, 90, 300900, 0);
        GetLayout().AddColumn(L"Count", 102, 0, 90, 300901, 1);
        SetupGrid();
        SetVirtualRowCount(2);
    }
    void FillVirtualRow(GridRow& row, std::int32_t index) override {
        row.items[0].m_value = GridCellValue(CString(index == 0 ? L"IBM" : L"MSFT"));
        row.items[1].m_value = GridCellValue(static_cast<double>(index + 1));
    }
};

// A board of two plain grids whose toolbar holds, after the board's own buttons, a list as wide
// as its entries need.
class TwoTabBoard : public CTabOnlyWindow {
  public:
    ~TwoTabBoard() override {
        if (m_hWnd) DestroyWindow();
    }
    LRESULT OnCreate(WPARAM, LPARAM) {
        CreateBoardToolBar();
        m_wndToolBar.AddButton(kSource);
        m_wndToolBar.ReplaceButton(kSource, std::make_unique<CBCGPToolbarComboBoxButton>(kSource, 0));
        AddGridTab(L"First", first_);
        AddGridTab(L"Second", second_);
        return 0;
    }
    void OnSource() {}
    DECLARE_MESSAGE_MAP()

  private:
    CPlainGridCtrl first_, second_;
};
BEGIN_MESSAGE_MAP(TwoTabBoard, CTabOnlyWindow)
ON_MESSAGE(WM_CREATE, OnCreate)
ON_COMMAND(kSource, OnSource)
END_MESSAGE_MAP()

class KitDesktopTest : public jov::test::DesktopFixture<DoorGuiThread> {
  protected:
    void SetUp() override {
        DesktopFixture::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        ASSERT_TRUE(thread_->RunOnThread([this] {
            window_ = std::make_unique<KitTestWindow>();
            if (!window_->CreateFloating(CString(L"Kit Test Window"), frame_, 1, RECT{300, 300, 860, 660},
                                         L""))
                return;
            CToolBarBCGjov& bar = window_->GetToolBar();
            bar.LoadToolBar(kBoardToolbar);
            bar.AddSeparator();
            bar.AddButton(CFloatingTabWindow::kFieldChooserCommand);
            bar.AddButton(kRequery);
            bar.AddButton(kSource);
            bar.AddButton(kDate);
            auto list = std::make_unique<CBCGPToolbarComboBoxButton>(kSource, 120);
            for (const wchar_t* source : {L"YAHOO", L"EODHD", L"FMP"}) list->AddItem(source);
            list->SelectItem(0);
            bar.ReplaceButton(kSource, std::move(list));
            // As narrow as the period views ask for theirs.
            auto date = std::make_unique<CBCGPToolbarDateTimeCtrl>(kDate, 100);
            date->SetTime(kFirstOfMarch2024);
            bar.ReplaceButton(kDate, std::move(date));
            bar.AddButton(kSpin);
            bar.AddButton(kAddInterval);
            auto spin = std::make_unique<CBCGPToolbarSpinEditBoxButton>(
                kSpin, 60, CBCGPToolbarEditBoxButton::kUpperCase);
            spin->SetRange(2, 240);
            spin->SetContents(L"2");
            bar.ReplaceButton(kSpin, std::move(spin));
            bar.SetOwner(window_.get());
            made_ = bar.Create(window_->GetBody()) && window_->CreateTabWindow();
            for (const wchar_t* label : {L"Words", L"More Words"}) {
                grids_.push_back(std::make_unique<WordGrid>());
                window_->AddGridTab(grids_.back().get(), label);
            }
        }));
        ASSERT_TRUE(made_);
        window = desktop_.FindWindow(kTitle, 10s);
        ASSERT_NE(window, 0u);
        // The body has laid out its toolbar and the tab window beneath it, and they stay put.
        RECT lastTab{}, lastButton{};
        int steady = 0;
        ASSERT_TRUE(WaitOnThread([&] {
            RECT tab{}, button{};
            const bool placed = window_->GetTabWnd().GetTabScreenRect(0, tab) &&
                                View().GetItemScreenRect(0, button) && button.bottom > button.top &&
                                tab.top >= button.bottom;
            steady = placed && tab == lastTab && button == lastButton ? steady + 1 : 0;
            lastTab = tab;
            lastButton = button;
            return steady >= 10;
        }));
    }
    void TearDown() override {
        if (thread_)
            thread_->RunOnThread([this] {
                window_.reset();
                grids_.clear();
            });
        DesktopFixture::TearDown();
    }
    // Runs on the GUI thread and waits; the check's last answer.
    bool WaitOnThread(const std::function<bool()>& check, std::chrono::milliseconds limit = 10s) {
        return jov::test::WaitUntilTrue(
            [&] {
                bool done = false;
                thread_->RunOnThread([&] { done = check(); });
                return done;
            },
            limit);
    }
    int IndexOf(UINT command) { return window_->GetToolBar().CommandToIndex(command); }
    static POINT Middle(const RECT& rect) {
        return POINT{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
    }
    jov::ui::ToolbarView& View() { return window_->GetToolBar().GetView(); }
    // How many pixels of the screenshot inside a screen rectangle have exactly this colour.
    int CountColour(const wxImage& shot, const int windowRect[4], const RECT& area, unsigned char red,
                    unsigned char green, unsigned char blue) {
        int count = 0;
        for (int y = area.top; y < area.bottom; ++y)
            for (int x = area.left; x < area.right; ++x) {
                const int px = x - windowRect[0], py = y - windowRect[1];
                if (px < 0 || py < 0 || px >= shot.GetWidth() || py >= shot.GetHeight()) continue;
                if (shot.GetRed(px, py) == red && shot.GetGreen(px, py) == green &&
                    shot.GetBlue(px, py) == blue)
                    ++count;
            }
        return count;
    }

    std::unique_ptr<KitTestWindow> window_;
    std::vector<std::unique_ptr<WordGrid>> grids_;
    bool made_ = false;
    unsigned long window = 0;
};

TEST_F(KitDesktopTest, ButtonsShowTheOwnersStates) {
    struct Case {
        UINT command;
        bool enabled;
    };
    ASSERT_TRUE(WaitOnThread([&] { return View().IsShownEnabled(IndexOf(kRequery)); }));
    ASSERT_TRUE(thread_->RunOnThread([&] {
        for (const Case& c : {Case{32865, false}, Case{32866, false}, Case{32911, false},
                              Case{kRequery, true}, Case{CFloatingTabWindow::kFieldChooserCommand, true}}) {
            SCOPED_TRACE(c.command);
            EXPECT_EQ(View().IsShownEnabled(IndexOf(c.command)), c.enabled);
            EXPECT_FALSE(View().IsShownPressed(IndexOf(c.command)));
        }
        EXPECT_EQ(View().GetShownTooltip(IndexOf(32865)), CString(L"Refresh Data and Apply Settings"));
    }));
    // A click on the handled button reaches the window.
    RECT requery{};
    ASSERT_TRUE(thread_->RunOnThread([&] { View().GetItemScreenRect(IndexOf(kRequery), requery); }));
    // A busy desktop may lose a click: clicked again until the window heard of one.
    int clicks = 0;
    while (clicks < 3) {
        ++clicks;
        desktop_.ClickAt((requery.left + requery.right) / 2, (requery.top + requery.bottom) / 2, 1);
        if (WaitOnThread([&] { return window_->requeries > 0; }, 5s)) break;
    }
    int requeries = 0;
    ASSERT_TRUE(thread_->RunOnThread([&] { requeries = window_->requeries; }));
    EXPECT_GE(requeries, 1);
    EXPECT_LE(requeries, clicks);
    // Over a button the bar tells its status text.
    RECT add{};
    ASSERT_TRUE(thread_->RunOnThread([&] { View().GetItemScreenRect(IndexOf(32866), add); }));
    desktop_.MovePointer((add.left + add.right) / 2, (add.top + add.bottom) / 2);
    EXPECT_TRUE(WaitOnThread([&] {
        return window_->GetToolBar().GetShownStatusText() == CString(L"Open dialog to add symbols");
    }));
}

TEST_F(KitDesktopTest, TheFieldChooserOpensFromItsButtonAndShowsPressedWhileOpen) {
    const int chooser = IndexOf(CFloatingTabWindow::kFieldChooserCommand);
    RECT button{};
    ASSERT_TRUE(thread_->RunOnThread([&] { View().GetItemScreenRect(chooser, button); }));
    ASSERT_GT(button.right, button.left);
    // A busy desktop may lose a click: the button is clicked again until the state shows.
    const auto clickUntil = [&](bool open) {
        for (int attempt = 0; attempt < 3; ++attempt) {
            thread_->RunOnThread([&] { View().GetItemScreenRect(chooser, button); });
            desktop_.ClickAt((button.left + button.right) / 2, (button.top + button.bottom) / 2, 1);
            if (WaitOnThread(
                    [&] {
                        return grids_[0]->IsColumnsChooserShown() == open &&
                               View().IsShownPressed(chooser) == open;
                    },
                    5s))
                return true;
        }
        desktop_.SaveScreen(
            jov::test::ReviewShotPath(std::filesystem::current_path(), "window_kit_lost_click.png"));
        return false;
    };
    ASSERT_TRUE(clickUntil(true));
    desktop_.SaveScreen(jov::test::ReviewShotPath(std::filesystem::current_path(), "window_kit_chooser.png"));
    ASSERT_TRUE(clickUntil(false));

    // Opened and closed without the button, the chooser's state shows within the second.
    ASSERT_TRUE(thread_->RunOnThread([&] { grids_[0]->ShowColumnsChooser(); }));
    EXPECT_TRUE(WaitOnThread([&] { return View().IsShownPressed(chooser); }, 3s));
    // Another tab: the grid left hides its chooser before the switch.
    ASSERT_TRUE(thread_->RunOnThread([&] { window_->GetTabWnd().SetActiveTab(1); }));
    EXPECT_TRUE(WaitOnThread(
        [&] { return !grids_[0]->IsColumnsChooserShown() && !View().IsShownPressed(chooser); }, 3s));
}

TEST_F(KitDesktopTest, TheActiveTabsLabelIsDrawnInItsColour) {
    const unsigned char red = 255, green = 181, blue = 35;
    for (int active : {0, 1}) {
        SCOPED_TRACE(active);
        RECT tabs[2]{};
        ASSERT_TRUE(thread_->RunOnThread([&] {
            window_->GetTabWnd().SetActiveTab(active);
            window_->GetTabWnd().GetTabScreenRect(0, tabs[0]);
            window_->GetTabWnd().GetTabScreenRect(1, tabs[1]);
        }));
        std::this_thread::sleep_for(300ms);
        const std::filesystem::path shot = jov::test::ReviewShotPath(
            std::filesystem::current_path(), "window_kit_tab" + std::to_string(active) + ".png");
        int rect[4] = {};
        ASSERT_TRUE(desktop_.WindowRect(window, rect));
        ASSERT_TRUE(desktop_.SaveScreenshot(window, shot));
        int onActive = 0, onOther = 0;
        ASSERT_TRUE(thread_->RunOnThread([&] {
            if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxImage::AddHandler(new wxPNGHandler);
            wxImage image;
            if (!image.LoadFile(shot.string(), wxBITMAP_TYPE_PNG)) return;
            onActive = CountColour(image, rect, tabs[active], red, green, blue);
            onOther = CountColour(image, rect, tabs[1 - active], red, green, blue);
        }));
        EXPECT_GT(onActive, 0) << "the label of the active tab " << tabs[active].left << ","
                               << tabs[active].top << " " << tabs[active].right << "," << tabs[active].bottom
                               << " window " << rect[0] << "," << rect[1];
        EXPECT_EQ(onOther, 0) << "the other tab's label keeps the text colour";
        // Screen readers find each tab where it is drawn, the active one focused.
        jov::ui::AccessibilityData data;
        ASSERT_TRUE(thread_->RunOnThread([&] {
            window_->GetTabWnd().OnSetAccData(active + 1);
            data = window_->GetTabWnd().GetAccData();
        }));
        EXPECT_EQ(data.location, tabs[active]);
        EXPECT_EQ(data.state, CjovBCGPTabWnd::kActiveTabState);
    }
}

TEST_F(KitDesktopTest, ATabDraggedOntoTheOtherTradesPlacesOnlyWhileSwappingIsOn) {
    CjovBCGPTabWnd& tabs = window_->GetTabWnd();
    for (const bool swapping : {false, true}) {
        SCOPED_TRACE(swapping);
        RECT first{}, second{};
        ASSERT_TRUE(thread_->RunOnThread([&] {
            tabs.EnableTabSwap(swapping);
            tabs.SetActiveTab(1);
            tabs.GetTabScreenRect(0, first);
            tabs.GetTabScreenRect(1, second);
        }));
        // The press activates the tab taken, the drop onto the other swaps them when asked to. A
        // busy desktop may lose the drag: it is made again until the press showed.
        const POINT from = Middle(first), to = Middle(second);
        bool pressed = false;
        for (int attempt = 0; attempt < 3 && !pressed; ++attempt) {
            desktop_.DragFromTo(from.x, from.y, to.x, to.y, 1);
            pressed =
                WaitOnThread([&] { return tabs.GetActiveTab() == 0 || tabs.GetTabLabel(1) == L"Words"; }, 3s);
        }
        ASSERT_TRUE(pressed);
        if (swapping) {
            EXPECT_TRUE(WaitOnThread([&] { return tabs.GetTabLabel(0) == L"More Words"; }, 3s));
        } else {
            std::this_thread::sleep_for(500ms);
        }
        ASSERT_TRUE(thread_->RunOnThread([&] {
            const int words = swapping ? 1 : 0, more = 1 - words;
            EXPECT_EQ(tabs.GetTabLabel(words), CString(L"Words"));
            EXPECT_EQ(tabs.GetTabLabel(more), CString(L"More Words"));
            EXPECT_EQ(tabs.GetActiveTab(), words) << "the tab taken stays active";
            // Each grid went with its tab.
            EXPECT_EQ(window_->GetTabGrid(words), grids_[0].get());
            EXPECT_EQ(window_->GetTabGrid(more), grids_[1].get());
            EXPECT_EQ(window_->GetActiveGrid(), grids_[0].get());
        }));
    }
    desktop_.SaveScreenshot(
        window, jov::test::ReviewShotPath(std::filesystem::current_path(), "window_kit_swapped_tabs.png"));
}

TEST_F(KitDesktopTest, TheToolbarListTellsItsOwnerThatItOpenedAndWhatWasPicked) {
    RECT list{};
    ASSERT_TRUE(WaitOnThread(
        [&] { return View().GetItemScreenRect(IndexOf(kSource), list) && list.right > list.left; }));
    EXPECT_TRUE(WaitOnThread([&] { return View().IsShownEnabled(IndexOf(kSource)); }));
    // The list opens from its arrow at the right end.
    const POINT arrow{list.right - 10, (list.top + list.bottom) / 2};
    bool opened = false;
    for (int attempt = 0; attempt < 3 && !opened; ++attempt) {
        desktop_.ClickAt(arrow.x, arrow.y, 1);
        opened = WaitOnThread([&] { return !window_->listEvents.empty(); }, 3s);
    }
    if (!opened)
        desktop_.SaveScreen(
            jov::test::ReviewShotPath(std::filesystem::current_path(), "window_kit_list_lost_click.png"));
    ASSERT_TRUE(opened);
    ASSERT_NE(desktop_.FindPopup(5s), 0u) << "the list's entries show";
    std::this_thread::sleep_for(300ms);
    desktop_.SaveScreen(
        jov::test::ReviewShotPath(std::filesystem::current_path(), "window_kit_list_open.png"));
    // The entry under the one chosen before ("YAHOO"), picked with the keyboard.
    desktop_.PressChord({"Down"});
    desktop_.PressChord({"Return"});
    ASSERT_TRUE(WaitOnThread([&] { return window_->chosen >= 0; }, 5s));
    ASSERT_TRUE(thread_->RunOnThread([&] {
        EXPECT_EQ(window_->listEvents, (std::vector<int>{CBN_DROPDOWN, CBN_SELENDOK}));
        EXPECT_EQ(window_->chosen, 1);
        EXPECT_EQ(window_->FindToolbarComboBox(kSource)->GetItem(window_->chosen), CString(L"EODHD"));
    }));
}

TEST_F(KitDesktopTest, TheToolbarDatePickerGivesItsOwnerTheDateTyped) {
    RECT picker{};
    ASSERT_TRUE(WaitOnThread(
        [&] { return View().GetItemScreenRect(IndexOf(kDate), picker) && picker.right > picker.left; }));
    // The day as the picker writes it: the short date of the program's locale with the century.
    std::string typed;
    ASSERT_TRUE(thread_->RunOnThread([&] {
        wxString format = wxLocale::GetInfo(wxLOCALE_SHORT_DATE_FMT);
        format.Replace("%y", "%Y");
        typed = wxDateTime(15, wxDateTime::Mar, 2024).Format(format).ToStdString();
    }));
    constexpr double kFifteenthOfMarch2024 = kFirstOfMarch2024 + 14;
    bool reached = false;
    for (int attempt = 0; attempt < 3 && !reached; ++attempt) {
        // Into the text part, left of the calendar button; the text so far goes.
        desktop_.ClickAt(picker.left + 12, (picker.top + picker.bottom) / 2, 1);
        std::this_thread::sleep_for(200ms);
        desktop_.PressChord({"Control_L", "a"});
        ASSERT_TRUE(desktop_.TypeText(typed)) << typed;
        reached = WaitOnThread([&] { return window_->dateSeen == kFifteenthOfMarch2024; }, 3s);
    }
    EXPECT_TRUE(reached) << "typed " << typed;
    ASSERT_TRUE(thread_->RunOnThread(
        [&] { EXPECT_EQ(window_->FindToolbarDateTime(kDate)->GetTime(), kFifteenthOfMarch2024); }));
}

// Asked for at 100 pixels, the date picker is as wide as the longest date of its format needs:
// its text part holds every month's 28th whole.
TEST_F(KitDesktopTest, TheToolbarDatePickerShowsTheLongestDateOfItsFormatWhole) {
    RECT picker{};
    ASSERT_TRUE(WaitOnThread(
        [&] { return View().GetItemScreenRect(IndexOf(kDate), picker) && picker.right > picker.left; }));
    std::string cut;
    int textWidth = 0;
    // Read once the picker has shown and measured itself again.
    const bool whole = WaitOnThread([&] {
        auto* text = dynamic_cast<wxTextCtrl*>(
            wxFindWindowAtPoint(wxPoint(picker.left + 12, (picker.top + picker.bottom) / 2)));
        if (!text) return false;
        textWidth = text->GetSize().x;
        wxString format = wxLocale::GetInfo(wxLOCALE_SHORT_DATE_FMT);
        format.Replace("%y", "%Y");
        cut.clear();
        for (int month = wxDateTime::Jan; month <= wxDateTime::Dec; ++month) {
            const wxString date = wxDateTime(28, static_cast<wxDateTime::Month>(month), 2000).Format(format);
            if (text->GetSizeFromTextSize(text->GetTextExtent(date).x).x > textWidth)
                cut += date.ToStdString() + " ";
        }
        return cut.empty();
    });
    EXPECT_TRUE(whole) << "cut in " << textWidth << " pixels: " << cut;
}

TEST_F(KitDesktopTest, TheSpinEditStepsWithinItsRangeAndKeepsWhatIsTyped) {
    RECT spin{};
    ASSERT_TRUE(WaitOnThread(
        [&] { return View().GetItemScreenRect(IndexOf(kSpin), spin) && spin.right > spin.left; }));
    auto* box = dynamic_cast<CBCGPToolbarSpinEditBoxButton*>(
        window_->GetToolBar().GetButtons()[static_cast<size_t>(IndexOf(kSpin))].control);
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(WaitOnThread([&] { return View().GetShownEditText(IndexOf(kSpin)) == CString(L"2"); }));
    // Into the text part, left of the arrows.
    desktop_.ClickAt(spin.left + 12, (spin.top + spin.bottom) / 2, 1);
    std::this_thread::sleep_for(200ms);
    struct Step {
        std::vector<std::string> keys;
        const char* typed;
        const wchar_t* kept;
    };
    // The arrow keys step by one and stop at the range's ends; what is typed is kept as typed.
    for (const Step& step :
         {Step{{"Up"}, nullptr, L"3"}, Step{{"Down"}, nullptr, L"2"}, Step{{"Down"}, nullptr, L"2"},
          Step{{"Control_L", "a"}, "17", L"17"}, Step{{"Up"}, nullptr, L"18"}}) {
        desktop_.PressChord(step.keys);
        if (step.typed) {
            ASSERT_TRUE(desktop_.TypeText(step.typed));
        }
        CString kept;
        EXPECT_TRUE(WaitOnThread(
            [&] {
                kept = box->GetContentsText();
                return kept == CString(step.kept) &&
                       View().GetShownEditText(IndexOf(kSpin)) == CString(step.kept);
            },
            5s))
            << step.keys.back() << " kept " << kept.ToUtf8();
    }
    // A plain button beside it shows the short tip of its command's text.
    ASSERT_TRUE(thread_->RunOnThread(
        [&] { EXPECT_EQ(View().GetShownTooltip(IndexOf(kAddInterval)), CString(L"Add Interval")); }));
}

TEST_F(KitDesktopTest, ABoardsToolbarLaysItselfOutAgainBeforeAnotherTabShows) {
    std::unique_ptr<TwoTabBoard> board;
    ASSERT_TRUE(thread_->RunOnThread([&] {
        board = std::make_unique<TwoTabBoard>();
        board->CreateFloating(L"Board Test Window", frame_, 2, RECT{100, 80, 700, 300}, L"");
    }));
    ASSERT_NE(desktop_.FindWindow("Board Test Window", 10s), 0u);
    const auto listWidth = [&] {
        RECT list{};
        CToolBarBCGjov& bar = board->GetToolBar();
        return bar.GetView().GetItemScreenRect(bar.CommandToIndex(kSource), list) ? list.right - list.left
                                                                                  : 0;
    };
    // The bar settles at the empty list's width.
    int last = 0, steady = 0;
    ASSERT_TRUE(WaitOnThread([&] {
        const int width = listWidth();
        steady = width > 0 && width == last ? steady + 1 : 0;
        last = width;
        return steady >= 10;
    }));
    // A long entry: the list would like more room, which it gets when the bar lays itself out.
    int before = 0;
    ASSERT_TRUE(thread_->RunOnThread([&] {
        board->FindToolbarComboBox(kSource)->AddItem(
            L"A source with a much longer name than the list had room for");
        before = listWidth();
    }));
    std::this_thread::sleep_for(300ms);
    int still = 0;
    ASSERT_TRUE(thread_->RunOnThread([&] { still = listWidth(); }));
    EXPECT_EQ(still, before) << "nothing laid the bar out yet";
    ASSERT_TRUE(thread_->RunOnThread([&] { board->GetTabWindow().SetActiveTab(1); }));
    EXPECT_TRUE(WaitOnThread([&] { return listWidth() > before + 50; }, 3s)) << before;
    ASSERT_TRUE(thread_->RunOnThread([&] { board.reset(); }));
}

TEST_F(KitDesktopTest, TheGridInATabCopiesItsRowsWithCtrlC) {
    RECT cell{};
    ASSERT_TRUE(WaitOnThread([&] { return grids_[0]->GetView().GetCellScreenRect(0, 0, cell); }));
    CString copied;
    for (int attempt = 0; attempt < 3 && copied.IsEmpty(); ++attempt) {
        desktop_.ClickAt((cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2, 1);
        desktop_.PressChord({"Control_L", "a"});
        desktop_.PressChord({"Control_L", "c"});
        WaitOnThread(
            [&] {
                if (!wxTheClipboard->Open()) return false;
                wxTextDataObject text;
                if (wxTheClipboard->IsSupported(wxDF_UNICODETEXT)) wxTheClipboard->GetData(text);
                wxTheClipboard->Close();
                copied = CString(text.GetText().wc_str());
                return !copied.IsEmpty();
            },
            3s);
    }
    EXPECT_EQ(copied, CString(L"IBM\t1\r\nMSFT\t2"));
}

}  // namespace

namespace {

TEST_F(KitDesktopTest, APropertyListInATabShowsItsRowsAndRepaintsOnlyChanges) {
    jov::ui::CBCGPPropList list;
    jov::ui::CBCGPProp* count = nullptr;
    jov::ui::PropertyListView view;
    RECT row{};
    bool made = false;
    ASSERT_TRUE(thread_->RunOnThread([&] {
        auto group = std::make_unique<jov::ui::CBCGPProp>(CString(L"Totals"));
        auto item =
            std::make_unique<jov::ui::CBCGPProp>(L"Adds (Total)", jov::ui::PropValue(std::int32_t{0}), L"");
        item->AllowEdit(false);
        count = item.get();
        group->AddSubItem(std::move(item));
        list.AddProperty(std::move(group));
        view.Attach(list);
        const int tab = window_->GetTabWnd().AddTab(L"Counters");
        made = view.Create(window_->GetTabWnd().GetTabHost(tab), false);
        window_->GetTabWnd().SetActiveTab(tab);
    }));
    ASSERT_TRUE(made);
    EXPECT_TRUE(WaitOnThread([&] { return view.GetItemScreenRect(*count, row) && row.bottom > row.top; }));
    int repainted = -1;
    ASSERT_TRUE(thread_->RunOnThread([&] {
        count->SetValue(std::int32_t{5});
        repainted = view.RefreshValues() + view.RefreshValues();
    }));
    EXPECT_EQ(repainted, 1) << "the second refresh finds nothing changed";
    EXPECT_FALSE(view.IsHeaderShown());
    std::this_thread::sleep_for(300ms);
    desktop_.SaveScreenshot(
        window, jov::test::ReviewShotPath(std::filesystem::current_path(), "window_kit_list.png"));
    ASSERT_TRUE(thread_->RunOnThread([&] { view.Destroy(); }));
}

}  // namespace
