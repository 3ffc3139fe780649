// A database grid shown on a virtual X desktop of the test's own, over a real database: its
// window, its row header, the right-click menu of the select-all corner and the header filter
// popup whose typed text reaches the grid's query.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <future>
#include <memory>
#include <thread>
#include <utility>
#include <vector>

#include "common/catalogue/fx.h"
#include "common/grid/cursor_grid.h"
#include "common/grid/jov_bcgp_prop.h"
#include "engine/database/grid_cursor_source.h"
#include "engine/database/tests/test_tables.h"
#include "engine/gui/tests/desktop_fixture.h"
#include "platform/com/ole_date_time.h"
#include "platform/ui/grid_view.h"
#include "platform/ui/toolkit.h"
#include "platform/win/messages.h"
#include "platform/win/thread_id.h"
#include "tests/support/desktop/virtual_desktop.h"
#include "tests/support/test_home.h"

using namespace std::chrono_literals;
using jov::database::test::AddBar;
using jov::database::test::TestBarsTable;

namespace {

// The toolkit on a thread of its own; work is handed to it and waited for.
class ToolkitThread {
  public:
    static constexpr UINT kRun = WM_APP + 7;
    static constexpr UINT kPing = WM_APP + 8;

    ToolkitThread() {
        std::promise<bool> started;
        auto ready = started.get_future();
        thread_ = std::thread([&] {
            if (jov::ui::StartToolkit() != jov::ui::ToolkitStart::Started) {
                started.set_value(false);
                return;
            }
            threadId_ = GetCurrentThreadId();
            started.set_value(true);
            jov::ui::RunToolkitLoop([this](MSG& msg) {
                if (msg.message == kRun) (*reinterpret_cast<std::function<void()>*>(msg.lParam))();
                if (msg.message == kPing) looping_ = true;
            });
            jov::ui::StopToolkit();
        });
        running_ = ready.get();
        // Posts reach the thread once its loop serves its queue: wait (bounded) until it answers.
        for (int wait = 0; running_ && !looping_ && wait < 500; ++wait) {
            PostThreadMessage(threadId_, kPing, 0, 0);
            std::this_thread::sleep_for(10ms);
        }
        running_ = running_ && looping_;
    }
    ~ToolkitThread() {
        if (running_) PostThreadMessage(threadId_, WM_QUIT, 0, 0);
        thread_.join();
    }
    bool Running() const { return running_; }
    // Runs the work on the toolkit's thread and waits (bounded) for it to end.
    bool Run(const std::function<void()>& work) {
        auto done = std::make_shared<std::promise<void>>();
        auto finished = done->get_future();
        auto* task = new std::function<void()>([work, done] {
            work();
            done->set_value();
        });
        tasks_.emplace_back(task);
        PostThreadMessage(threadId_, kRun, 0, reinterpret_cast<LPARAM>(task));
        return finished.wait_for(20s) == std::future_status::ready;
    }

  private:
    std::thread thread_;
    DWORD threadId_ = 0;
    bool running_ = false;
    std::atomic<bool> looping_{false};
    std::vector<std::unique_ptr<std::function<void()>>> tasks_;
};

class GridDesktopTest : public jov::database::test::BarsDatabaseTest {
  protected:
    void SetUp() override {
        if (!desktop_.Start(false)) GTEST_SKIP() << "Xvfb cannot run here";
        BarsDatabaseTest::SetUp();
        NumberLocale::SetUser(NumberLocale{L".", L",", 3, true});
        const wchar_t* symbols[] = {L"ABC", L"abd", L"XAB", L"Abz", L"MSFT", L"IBM"};
        std::int32_t day = 45300;
        for (const wchar_t* symbol : symbols) {
            ASSERT_TRUE(AddBar(*bars_, symbol, 1, day, -12.5 + day % 7));
            ++day;
        }
        cursor_ = std::make_unique<CVDBCursor>(bars_.get(), TestBarsTable::kSymbol);
        source_ = std::make_unique<CVDBGridCursor>(*cursor_);
        toolkit_ = std::make_unique<ToolkitThread>();
        ASSERT_TRUE(toolkit_->Running());
        ASSERT_TRUE(toolkit_->Run([this] {
            grid_ = std::make_unique<CCursorGridCtrl>(source_.get());
            auto& layout = grid_->GetLayout();
            layout.AddColumn(L"Symbol", 101, 0, 90, 300900, TestBarsTable::kSymbol);
            layout.AddColumn(L"Close", 106, 2, 90, 300901, TestBarsTable::kClose);
            layout.AddColumn(L"Day", 114, 0, 90, 300902, TestBarsTable::kDay);
            grid_->m_bContextMenuEnabled = true;
            grid_->SetupGrid();
            grid_->Requery();
            created_ = grid_->CreateView(L"Grid over bars", RECT{40, 40, 520, 360});
        }));
        ASSERT_TRUE(created_);
        window_ = desktop_.FindWindow("Grid over bars", 10s);
        ASSERT_NE(window_, 0u);
    }
    void TearDown() override {
        if (toolkit_ && toolkit_->Running()) toolkit_->Run([this] { grid_.reset(); });
        toolkit_.reset();
        NumberLocale::ResetUser();
    }

    jov::test::VirtualDesktop desktop_;
    std::unique_ptr<CVDBCursor> cursor_;
    std::unique_ptr<CVDBGridCursor> source_;
    std::unique_ptr<ToolkitThread> toolkit_;
    std::unique_ptr<CCursorGridCtrl> grid_;
    bool created_ = false;
    unsigned long window_ = 0;
};

TEST_F(GridDesktopTest, ShowsTheQueryWithARowHeaderSizedToTheRowCount) {
    int rowHeader = 0, expected = 0;
    CString close;
    ASSERT_TRUE(toolkit_->Run([&] {
        grid_->FitRowHeaderWidth(99999);
        rowHeader = grid_->GetView().GetRowHeaderWidth();
        expected = std::max(30, grid_->GetView().MeasureText(L"99999") + 2 * grid_->GetView().ScaleForDpi(3));
        close = grid_->GetCellText(0, 1).text;
    }));
    EXPECT_EQ(rowHeader, expected);
    EXPECT_GT(expected, 30);
    EXPECT_EQ(grid_->GetVirtualRowCount(), 6);
    EXPECT_FALSE(close.IsEmpty());
}

TEST_F(GridDesktopTest, RightClickInTheCornerSelectsAllAndShowsTheMenu) {
    int rect[4] = {};
    ASSERT_TRUE(desktop_.WindowRect(window_, rect));
    // The select-all corner sits at the top left of the grid.
    for (int attempt = 0; attempt < 3; ++attempt) {
        desktop_.ClickAt(rect[0] + 8, rect[1] + 8, 3);
        if (desktop_.FindPopupMenu(3s)) break;
    }
    const unsigned long menu = desktop_.FindPopupMenu(2s);
    ASSERT_NE(menu, 0u);
    desktop_.PressChord({"Escape"});
    EXPECT_TRUE(desktop_.WaitUntilHidden(menu, 5s));
    std::vector<GridRange> selection;
    ASSERT_TRUE(toolkit_->Run([&] { selection = grid_->GetSelection(); }));
    ASSERT_FALSE(selection.empty());
    EXPECT_EQ(selection.front().bottom, 5);
}

// A cell's context menu opens where the cell was right-clicked. On a loaded desktop the window
// manager may still be placing the window when the first click lands, and the toolkit then
// places a popup from the window's old position: a menu away from the pointer is closed and the
// click tried again, so that only a menu that never opens at the pointer fails.
TEST_F(GridDesktopTest, ACellsContextMenuOpensAtThePointer) {
    int x = 0, y = 0;
    int rect[4] = {};
    bool opened = false;
    for (int attempt = 0; attempt < 3; ++attempt) {
        RECT cell{};
        ASSERT_TRUE(toolkit_->Run([&] { grid_->GetView().GetCellScreenRect(2, 1, cell); }));
        x = (cell.left + cell.right) / 2;
        y = (cell.top + cell.bottom) / 2;
        desktop_.ClickAt(x, y, 3);
        const unsigned long menu = desktop_.FindPopupMenu(3s);
        if (menu == 0) continue;
        opened = true;
        ASSERT_TRUE(desktop_.WindowRect(menu, rect));
        desktop_.PressChord({"Escape"});
        EXPECT_TRUE(desktop_.WaitUntilHidden(menu, 5s));
        if (std::abs(rect[0] - x) <= 4 && std::abs(rect[1] - y) <= 4) break;
        std::this_thread::sleep_for(300ms);
    }
    ASSERT_TRUE(opened);
    EXPECT_NEAR(rect[0], x, 4);
    EXPECT_NEAR(rect[1], y, 4);
}

TEST_F(GridDesktopTest, TypedFilterTextReachesTheQuery) {
    bool shown = false;
    ASSERT_TRUE(toolkit_->Run([&] {
        grid_->OnHeaderMenuButtonClick(0);
        shown = grid_->GetView().IsFilterPopupShown();
    }));
    ASSERT_TRUE(shown);
    const unsigned long popup = desktop_.FindWindow("Filter", 10s);
    ASSERT_NE(popup, 0u);
    desktop_.PointAt(popup);
    CString typed;
    for (int attempt = 0; attempt < 3 && typed != L"ab"; ++attempt) {
        desktop_.PressChord({"a"});
        desktop_.PressChord({"b"});
        for (int wait = 0; wait < 50; ++wait) {
            toolkit_->Run([&] { typed = grid_->GetEditedFilter().text; });
            if (typed.GetLength() >= 2) break;
            std::this_thread::sleep_for(20ms);
        }
        if (typed != L"ab") toolkit_->Run([&] { grid_->GetEditedFilter().text.Empty(); });
    }
    ASSERT_EQ(typed, CString(L"ab"));
    std::int32_t rows = 0, image = 0;
    ASSERT_TRUE(toolkit_->Run([&] {
        grid_->GetEditedFilter().textMode = CGridColumnFilterInfo::kBeginsWith;
        grid_->OnCommand(CjovBCGPGridCtrl::kApplyFilter);
        rows = grid_->GetVirtualRowCount();
        image = grid_->GetHeaderMenuButtonImageIndex(0, false);
    }));
    EXPECT_EQ(rows, 3);
    EXPECT_EQ(image, 3);

    bool emptyShown = false;
    ASSERT_TRUE(toolkit_->Run([&] {
        grid_->OnHeaderMenuButtonClick(0);
        grid_->GetEditedFilter().text = L"nothing like it";
        grid_->OnCommand(CjovBCGPGridCtrl::kApplyFilter);
        emptyShown = grid_->GetView().IsEmptyTextShown();
    }));
    EXPECT_TRUE(emptyShown);
}

// A number column's filter page: the number typed into its field is read in the user's
// separators (here a comma groups) into the edited filter.
TEST_F(GridDesktopTest, TypedFilterNumberIsReadInTheUsersSeparators) {
    bool shown = false;
    ASSERT_TRUE(toolkit_->Run([&] {
        grid_->OnHeaderMenuButtonClick(1);
        shown = grid_->GetView().IsFilterPopupShown();
    }));
    ASSERT_TRUE(shown);
    const unsigned long popup = desktop_.FindWindow("Filter", 10s);
    ASSERT_NE(popup, 0u);
    desktop_.PointAt(popup);
    double typed = 0;
    for (int attempt = 0; attempt < 3 && typed != 1234.5; ++attempt) {
        for (const char* key : {"1", "comma", "2", "3", "4", "period", "5"}) desktop_.PressChord({key});
        for (int wait = 0; wait < 50 && typed != 1234.5; ++wait) {
            toolkit_->Run([&] { typed = grid_->GetEditedFilter().number; });
            if (typed != 1234.5) std::this_thread::sleep_for(20ms);
        }
        if (typed != 1234.5) {
            toolkit_->Run([&] {  // a fresh page with an empty field
                grid_->GetEditedFilter().number = 0;
                grid_->OnHeaderMenuButtonClick(1);
            });
            desktop_.PointAt(desktop_.FindWindow("Filter", 10s));
        }
    }
    EXPECT_EQ(typed, 1234.5);
}

TEST_F(GridDesktopTest, TheChooserOpensBesideTheGridItChanges) {
    bool opened = false;
    RECT grid{};
    ASSERT_TRUE(toolkit_->Run([&] {
        opened = grid_->ShowColumnsChooser();
        grid_->GetView().GetScreenRect(grid);
    }));
    ASSERT_TRUE(opened);
    const unsigned long chooser = desktop_.FindWindow("Columns", 10s);
    ASSERT_NE(chooser, 0u);
    int rect[4] = {};
    ASSERT_TRUE(desktop_.WindowRect(chooser, rect));
    // At the grid's right, its top at the grid's top, neither over the other.
    EXPECT_GE(rect[0], grid.right) << rect[0] << " beside " << grid.right;
    EXPECT_LE(rect[0], grid.right + 8) << rect[0] << " beside " << grid.right;
    EXPECT_EQ(rect[1], grid.top);
}

TEST_F(GridDesktopTest, UntickingAColumnInTheChooserHidesIt) {
    bool opened = false;
    ASSERT_TRUE(toolkit_->Run([&] { opened = grid_->ShowColumnsChooser(); }));
    ASSERT_TRUE(opened);
    const unsigned long chooser = desktop_.FindWindow("Columns", 10s);
    ASSERT_NE(chooser, 0u);
    desktop_.PointAt(chooser);
    // The first column is the selected item: Space unticks it.
    bool shown = true;
    for (int attempt = 0; attempt < 3 && shown; ++attempt) {
        desktop_.PressChord({"space"});
        for (int wait = 0; wait < 50 && shown; ++wait) {
            toolkit_->Run([&] { shown = grid_->IsColumnShown(0); });
            if (shown) std::this_thread::sleep_for(20ms);
        }
    }
    EXPECT_FALSE(shown);
    std::vector<std::int32_t> columns;
    ASSERT_TRUE(toolkit_->Run([&] { columns = grid_->GetLayout().GetGrid()->GetShownColumns(); }));
    EXPECT_EQ(columns, (std::vector<std::int32_t>{1, 2}));
}

// An editable column on the desktop: F2 opens the editor, the typed text replaces the value on
// Enter and editing goes on in the cell below; Escape there leaves that cell as it was.
TEST_F(GridDesktopTest, EnterStoresTheTypedTextAndEditingGoesOnBelow) {
    RECT cell{};
    bool located = false;
    CString below;
    ASSERT_TRUE(toolkit_->Run([&] {
        grid_->GetLayout().GetColumn(1)->m_bEditable = true;
        grid_->ClearRowCache();
        grid_->GetView().RefreshRows();
        located = grid_->GetView().GetCellScreenRect(0, 1, cell);
        below = grid_->GetCellText(1, 1).text;
    }));
    ASSERT_TRUE(located);
    const auto waitFor = [this](const std::function<bool()>& done) {
        bool met = false;
        for (int wait = 0; wait < 250 && !met; ++wait) {
            toolkit_->Run([&] { met = done(); });
            if (!met) std::this_thread::sleep_for(20ms);
        }
        return met;
    };
    bool editing = false;
    for (int attempt = 0; attempt < 3 && !editing; ++attempt) {
        desktop_.ClickAt((cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2, 1);
        waitFor([&] { return !grid_->GetSelection().empty() && grid_->GetSelection().front().left == 1; });
        desktop_.PressChord({"F2"});
        editing = waitFor([&] { return grid_->GetView().IsEditing(); });
    }
    ASSERT_TRUE(editing);
    desktop_.PressChord({"4"});
    desktop_.PressChord({"2"});
    ASSERT_TRUE(waitFor([&] { return grid_->GetView().GetEditorText() == L"42"; }));
    desktop_.PressChord({"Return"});
    EXPECT_TRUE(waitFor([&] { return grid_->GetCellText(0, 1).text == L"42.00"; }));
    EXPECT_TRUE(waitFor([&] {
        return grid_->GetView().IsEditing() && grid_->GetEditedCell() == GridCell{1, 1};
    }));
    desktop_.PressChord({"Escape"});
    EXPECT_TRUE(waitFor([&] { return !grid_->GetView().IsEditing(); }));
    CString after;
    ASSERT_TRUE(toolkit_->Run([&] { after = grid_->GetCellText(1, 1).text; }));
    EXPECT_EQ(after, below);
}

TEST_F(GridDesktopTest, ACellSelectedByTheGridIsTheViewsCurrentCellAndReportedBack) {
    ASSERT_TRUE(toolkit_->Run([&] {
        grid_->GetView().SelectCell(4, 1);
        grid_->GetView().SelectCell(99, 1);  // no such row: nothing changes
    }));
    bool reported = false;
    for (int wait = 0; wait < 250 && !reported; ++wait) {
        toolkit_->Run([&] {
            const std::vector<GridRange>& selection = grid_->GetSelection();
            reported = selection.size() == 1 && selection[0].top == 4 && selection[0].left == 1 &&
                       selection[0].bottom == 4 && selection[0].right == 1;
        });
        if (!reported) std::this_thread::sleep_for(20ms);
    }
    EXPECT_TRUE(reported);
    std::int32_t current = -1;
    ASSERT_TRUE(toolkit_->Run([&] { current = grid_->GetCurrentRow(); }));
    EXPECT_EQ(current, 4);
}

// The larger font: four pixels above the face's own default font, in the cells and the headers.
// The user narrows the Close column by its header's edge until its caption no longer fits: the
// header shows the caption from its start, and the pointer over it shows the whole caption as the
// tip; over the filter button the button's own tip.
TEST_F(GridDesktopTest, ACaptionCutByANarrowedColumnShowsWholeAsTheHeadersTip) {
    RECT cell{}, next{};
    ASSERT_TRUE(toolkit_->Run([&] {
        grid_->GetView().GetCellScreenRect(0, 1, cell);
        grid_->GetView().GetCellScreenRect(0, 2, next);
    }));
    ASSERT_GT(cell.right, cell.left);
    // The header's line just above the first row; the border where the next column begins,
    // dragged until the column is too narrow for "Close" (a drag may meet a busy desktop).
    const int y = cell.top - 6;
    std::vector<CString> cut;
    const auto cutIsClose = [&] {
        toolkit_->Run([&] { cut = grid_->GetView().GetCutCaptions(); });
        return cut == std::vector<CString>{L"Close"};
    };
    for (int attempt = 0; attempt < 3 && !cutIsClose(); ++attempt) {
        desktop_.DragFromTo(next.left - 1, y, cell.left + 40, y, 1);
        jov::test::WaitUntilTrue(cutIsClose, 3s);
    }
    ASSERT_TRUE(cutIsClose()) << cut.size() << " cut, the column "
                              << grid_->GetLayout().GetGrid()->GetColumnWidth(1) << " wide";
    ASSERT_TRUE(toolkit_->Run([&] { grid_->GetView().GetCellScreenRect(0, 1, cell); }));
    CString tip, buttonTip, expectedButtonTip;
    ASSERT_TRUE(jov::test::WaitUntilTrue(
        [&] {
            desktop_.MovePointer(cell.left + 6, y);
            std::this_thread::sleep_for(100ms);
            toolkit_->Run([&] { tip = grid_->GetView().GetHeaderTip(); });
            return tip == L"Close";
        },
        10s))
        << tip.ToUtf8();
    ASSERT_TRUE(jov::test::WaitUntilTrue(
        [&] {
            desktop_.MovePointer(cell.right - 6, y);
            std::this_thread::sleep_for(100ms);
            toolkit_->Run([&] {
                buttonTip = grid_->GetView().GetHeaderTip();
                expectedButtonTip = grid_->GetHeaderMenuButtonTooltip(1);
            });
            return !buttonTip.IsEmpty() && buttonTip == expectedButtonTip;
        },
        10s))
        << buttonTip.ToUtf8() << " / " << expectedButtonTip.ToUtf8();
    desktop_.SaveScreenshot(window_,
                            jov::test::ReviewShotPath(jov::test::TestHome(), "grid_cut_caption.png"));
}

TEST_F(GridDesktopTest, TheLargerFontGrowsFromTheDefaultFont) {
    int plain = 0, larger = 0;
    ASSERT_TRUE(toolkit_->Run([&] {
        plain = grid_->GetView().GetFontHeight();
        CCursorGridCtrl big(source_.get());
        big.GetLayout().AddColumn(L"Symbol", 101, 0, 90, 300900, TestBarsTable::kSymbol);
        big.m_bLargerFont = true;
        big.SetupGrid();
        if (big.CreateView(L"Larger grid", RECT{60, 60, 400, 300})) larger = big.GetView().GetFontHeight();
    }));
    ASSERT_LT(plain, 0);
    EXPECT_EQ(larger, plain - 4);
}

// A grid view of eight 100-pixel columns "C0".."C7" in a window narrower than them, whose source
// keeps the column order the user makes as a grid keeps it.
class OrderedColumnsSource : public jov::ui::GridViewSource {
  public:
    explicit OrderedColumnsSource(std::vector<int> shown) : shown(std::move(shown)) {}

    int GetRowCount() override { return 8; }
    std::vector<jov::ui::GridViewColumn> GetColumns() override {
        std::vector<jov::ui::GridViewColumn> columns;
        for (int column = 0; column < 8; ++column) {
            CString caption;
            caption.Format(L"C%d", column);
            columns.push_back({caption, 100});
        }
        return columns;
    }
    std::vector<int> GetShownColumns() override { return shown; }
    CString GetCellText(int row, int column, bool&) override {
        CString text;
        text.Format(L"r%dc%d", row, column);
        return text;
    }
    int GetHeaderImage(int) override { return -1; }
    CString GetHeaderTooltip(int) override { return CString(); }
    int GetCheckState(int, int) override { return -1; }
    bool OnKeyDown(unsigned, bool, bool) override { return false; }
    void OnRightClick(jov::ui::GridViewHit hit, int, int column, POINT) override {
        rightClicks.emplace_back(hit, column);
    }
    void OnSelectionChanged(const std::vector<std::array<int, 4>>& blocks) override {
        if (!blocks.empty()) selectedColumn = blocks.back()[1];
    }
    void OnHeaderButton(int) override {}
    void OnHeaderClick(int column) override { clickedHeaders.push_back(column); }
    void OnColumnMoved(int column, int toPosition) override {
        std::erase(shown, column);
        shown.insert(shown.begin() + std::clamp(toPosition, 0, static_cast<int>(shown.size())), column);
    }
    void OnColumnResized(int, int) override {}
    void OnCommand(unsigned) override {}
    void OnCellToggle(int, int, bool) override {}

    std::vector<int> shown;
    int selectedColumn = -1;
    std::vector<int> clickedHeaders;
    std::vector<std::pair<jov::ui::GridViewHit, int>> rightClicks;  // what was hit, and its column
};

class FrozenColumnsDesktopTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!desktop_.Start(false)) GTEST_SKIP() << "Xvfb cannot run here";
        toolkit_ = std::make_unique<ToolkitThread>();
        ASSERT_TRUE(toolkit_->Running());
    }
    void TearDown() override {
        if (toolkit_ && toolkit_->Running()) toolkit_->Run([this] { view_.reset(); });
        toolkit_.reset();
    }
    // The grid in a window of its own, its saved order shown and its first two columns frozen.
    unsigned long Show() {
        bool created = false;
        EXPECT_TRUE(toolkit_->Run([&] {
            view_ = std::make_unique<jov::ui::GridView>();
            created = view_->Create(L"Frozen columns", RECT{40, 40, 700, 340}, source_);
            if (created) view_->SetFrozenColumns(2);
        }));
        EXPECT_TRUE(created);
        return desktop_.FindWindow("Frozen columns", 10s);
    }
    RECT CellRect(int row, int column) {
        RECT rect{};
        toolkit_->Run([&] { view_->GetCellScreenRect(row, column, rect); });
        return rect;
    }
    std::vector<int> Shown() {
        std::vector<int> shown;
        toolkit_->Run([&] { shown = source_.shown; });
        return shown;
    }
    bool WaitFor(const std::function<bool()>& done) {
        bool met = false;
        for (int wait = 0; wait < 250 && !met; ++wait) {
            toolkit_->Run([&] { met = done(); });
            if (!met) std::this_thread::sleep_for(20ms);
        }
        return met;
    }
    // Drags a column's header to a point of the header row. The toolkit drags the column under
    // the pointer at the drag's first move, and the desktop's drag moves in eight steps: the drag
    // starts near the header's right end and goes no further than eight steps inside it.
    void DragHeader(int column, int toX) {
        const RECT from = CellRect(0, column);
        const int y = from.top - 6;
        const int startX = from.right - 10;
        ASSERT_LT(startX - toX, 8 * (from.right - from.left - 20)) << "the first step leaves the header";
        desktop_.DragFromTo(startX, y, toX, y, 1);
    }
    // The columns' left edges on the screen, in the order the source shows them.
    std::vector<long> Lefts() {
        std::vector<long> lefts;
        for (const int column : Shown()) lefts.push_back(CellRect(0, column).left);
        return lefts;
    }

    jov::test::VirtualDesktop desktop_;
    std::unique_ptr<ToolkitThread> toolkit_;
    OrderedColumnsSource source_{{3, 0, 1, 2, 4, 5, 6, 7}};
    std::unique_ptr<jov::ui::GridView> view_;
};

TEST_F(FrozenColumnsDesktopTest, TheSavedOrderIsFrozenAndTheOtherColumnsScrollAndMoveAroundIt) {
    const unsigned long window = Show();
    ASSERT_NE(window, 0u);
    ASSERT_TRUE(WaitFor([&] {
        RECT cell{};
        return view_->GetCellScreenRect(0, 3, cell) && cell.right > cell.left;
    }));
    // The saved order on the screen: C3 and C0 first, the rest after them.
    const RECT firstFrozen = CellRect(0, 3), secondFrozen = CellRect(0, 0);
    const RECT firstScrolling = CellRect(0, 1);
    EXPECT_EQ(secondFrozen.left, firstFrozen.left + 100);
    EXPECT_EQ(firstScrolling.left, secondFrozen.left + 100);

    // To the last column: the view scrolls sideways, the two frozen columns stay.
    ASSERT_TRUE(toolkit_->Run([&] { view_->SelectCell(0, 7); }));
    ASSERT_TRUE(WaitFor([&] {
        RECT cell{};
        return view_->GetCellScreenRect(0, 1, cell) && cell.left < firstScrolling.left;
    })) << "the scrolling columns move left";
    std::this_thread::sleep_for(300ms);  // the scrolled window redrawn
    const RECT scrolledFirst = CellRect(0, 3), scrolledSecond = CellRect(0, 0), last = CellRect(0, 7);
    EXPECT_EQ(scrolledFirst.left, firstFrozen.left);
    EXPECT_EQ(scrolledSecond.left, secondFrozen.left);
    int frame[4] = {};
    ASSERT_TRUE(desktop_.WindowRect(window, frame));
    EXPECT_GE(last.left, secondFrozen.right) << "the last column shows beside the frozen ones";
    EXPECT_LE(last.right, frame[2]);
    desktop_.SaveScreenshot(window,
                            jov::test::ReviewShotPath(jov::test::TestHome(), "grid_frozen_scrolled.png"));

    // A click where the second frozen column stayed lands on it.
    desktop_.ClickAt((scrolledSecond.left + scrolledSecond.right) / 2, CellRect(2, 0).top + 5, 1);
    EXPECT_TRUE(WaitFor([&] { return source_.selectedColumn == 0; })) << source_.selectedColumn;

    // C7 dragged onto the left of C5: it moves there, and the frozen columns stay.
    const RECT c5 = CellRect(0, 5);
    ASSERT_GT(c5.left, secondFrozen.right);
    const std::vector<int> reordered{3, 0, 1, 2, 4, 7, 5, 6};
    for (int attempt = 0; attempt < 3 && Shown() != reordered; ++attempt) {
        DragHeader(7, c5.left + 15);
        WaitFor([&] { return source_.shown == reordered; });
    }
    ASSERT_EQ(Shown(), reordered);
    EXPECT_LT(CellRect(0, 7).left, CellRect(0, 5).left);
    EXPECT_EQ(CellRect(0, 3).left, firstFrozen.left);
    EXPECT_EQ(CellRect(0, 0).left, secondFrozen.left);

    std::this_thread::sleep_for(300ms);  // the moved columns redrawn

    // C6 dropped over the frozen columns' header: it goes first among the scrolling columns.
    const std::vector<int> first{3, 0, 6, 1, 2, 4, 7, 5};
    for (int attempt = 0; attempt < 3 && Shown() != first; ++attempt) {
        DragHeader(6, secondFrozen.left + 70);
        WaitFor([&] { return source_.shown == first; });
    }
    ASSERT_EQ(Shown(), first);
    EXPECT_EQ(CellRect(0, 3).left, firstFrozen.left);
    EXPECT_EQ(CellRect(0, 0).left, secondFrozen.left);
    // The view shows the scrolling columns in the source's order, side by side.
    const std::vector<long> lefts = Lefts();
    ASSERT_EQ(lefts.size(), 8u);
    for (size_t place = 3; place < lefts.size(); ++place)
        EXPECT_EQ(lefts[place], lefts[place - 1] + 100) << ::testing::PrintToString(lefts);
    desktop_.SaveScreenshot(window,
                            jov::test::ReviewShotPath(jov::test::TestHome(), "grid_frozen_moved.png"));

    // The drags clicked no header; a click on a frozen header and on a scrolling one does.
    std::vector<int> clicked;
    ASSERT_TRUE(toolkit_->Run([&] { clicked = source_.clickedHeaders; }));
    EXPECT_TRUE(clicked.empty()) << ::testing::PrintToString(clicked);
    for (const int column : {0, 4}) {
        const RECT cell = CellRect(0, column);
        desktop_.ClickAt((cell.left + cell.right) / 2, cell.top - 6, 1);
        EXPECT_TRUE(WaitFor([&] { return !source_.clickedHeaders.empty(); })) << column;
        ASSERT_TRUE(toolkit_->Run([&] {
            clicked = source_.clickedHeaders;
            source_.clickedHeaders.clear();
        }));
        EXPECT_EQ(clicked, std::vector<int>{column});
    }

    // Right clicks on a frozen cell, and below the rows in the frozen and the scrolling columns.
    const RECT frozenCell = CellRect(7, 3), scrollingCell = CellRect(7, 4);
    const int below = frozenCell.bottom + 10;
    ASSERT_LT(below, frame[3] - 20) << "the window shows space below the rows";
    using Hit = jov::ui::GridViewHit;
    const struct {
        int x, y;
        Hit hit;
        int column;
    } clicks[] = {
        {(frozenCell.left + frozenCell.right) / 2, (frozenCell.top + frozenCell.bottom) / 2, Hit::Cell, 3},
        {(frozenCell.left + frozenCell.right) / 2, below, Hit::Nothing, -1},
        {(scrollingCell.left + scrollingCell.right) / 2, below, Hit::Nothing, -1}};
    for (const auto& click : clicks) {
        ASSERT_TRUE(toolkit_->Run([&] { source_.rightClicks.clear(); }));
        desktop_.ClickAt(click.x, click.y, 3);
        ASSERT_TRUE(WaitFor([&] { return !source_.rightClicks.empty(); })) << click.x << "," << click.y;
        std::pair<Hit, int> heard;
        ASSERT_TRUE(toolkit_->Run([&] { heard = source_.rightClicks.front(); }));
        EXPECT_EQ(heard.first, click.hit) << click.x << "," << click.y;
        EXPECT_EQ(heard.second, click.column) << click.x << "," << click.y;
    }
}

// A date item's calendar on the desktop: Today pressed at 14:30 stores today's date without the
// time of day, and the calendar goes away; Escape leaves the value as it was.
TEST(CalendarDesktopTest, TodayStoresTheDateWithoutTheTimeAndEscapeChangesNothing) {
    jov::test::VirtualDesktop desktop;
    if (!desktop.Start(false)) GTEST_SKIP() << "Xvfb cannot run here";
    ToolkitThread toolkit;
    ASSERT_TRUE(toolkit.Running());
    const double today = std::floor(COleDateTime::GetCurrentTime().m_dt);
    const double halfPastTwo = today + 14.5 / 24;
    const CFx entry(100, 0, L"Last", L"Last", L"Last Trade Date", L"D", CjovBCGPProp::kDate, 1, 101, 2);
    std::unique_ptr<CjovBCGPProp> item;
    ASSERT_TRUE(toolkit.Run([&] {
        item = std::make_unique<CjovBCGPProp>(entry, jov::ui::PropValue(45357.0), 0);
        item->SetDateItem(true);
        item->SetCalendarFactory(
            [halfPastTwo](CjovBCGPProp& owner, double date, POINT at) -> CjovBCGPCalendarPopup* {
                return CjovBCGPCalendar::Open(
                    at, date, [&owner](double picked) { owner.OnDatePicked(picked); },
                    [halfPastTwo] { return halfPastTwo; });
            });
    }));
    const auto open = [&] {
        bool opened = false;
        toolkit.Run([&] {
            item->OnClickButton(RECT{10, 40, 210, 58}, RECT{190, 40, 210, 58}, POINT{100, 100});
            opened = item->GetOpenCalendar() != nullptr;
        });
        return opened;
    };
    // Under load the focus can move on right after the popup took it, and the popup then gives
    // itself up before it is seen: a user clicks the button again, and so does this test.
    const auto openShown = [&] {
        for (int attempt = 0; attempt < 3; ++attempt) {
            toolkit.Run([&] {
                if (item->GetOpenCalendar()) item->OnDatePicked(0);
            });
            if (!open()) return 0ul;
            if (const unsigned long shown = desktop.FindWindow("Calendar", 10s)) return shown;
        }
        return 0ul;
    };
    const auto waitClosed = [&] {
        bool closed = false;
        for (int wait = 0; wait < 250 && !closed; ++wait) {
            toolkit.Run([&] { closed = item->GetOpenCalendar() == nullptr; });
            if (!closed) std::this_thread::sleep_for(20ms);
        }
        return closed;
    };
    const auto value = [&] {
        double now = 0;
        toolkit.Run([&] { now = std::get<double>(item->GetValue()); });
        return now;
    };

    unsigned long popup = openShown();
    ASSERT_NE(popup, 0u);
    desktop.PointAt(popup);
    desktop.PressChord({"Escape"});
    ASSERT_TRUE(waitClosed());
    EXPECT_DOUBLE_EQ(value(), 45357.0);
    EXPECT_TRUE(desktop.WaitUntilHidden(popup, 5s));

    // The Today button has the focus. Under load the popup may still give itself up when the
    // focus moves on, before the key reaches it: it then closes with nothing picked, and the
    // user, like this test, opens it again.
    for (int attempt = 0; attempt < 3 && value() != today; ++attempt) {
        popup = openShown();
        ASSERT_NE(popup, 0u);
        desktop.PointAt(popup);
        desktop.PressChord({"space"});
        ASSERT_TRUE(waitClosed());
        if (value() != today) {
            EXPECT_DOUBLE_EQ(value(), 45357.0) << "closing without a pick changes nothing";
        }
    }
    EXPECT_DOUBLE_EQ(value(), today);
    EXPECT_TRUE(item->IsEditedByCalendar());
    toolkit.Run([&] { item.reset(); });
}

TEST(CalendarAnswerTest, APickIsTheDayTodayTheClockAndADismissalNothing) {
    const CjovBCGPCalendar::Clock clock = [] { return 45357.6042; };
    const struct {
        jov::ui::CalendarAnswer answer;
        double day;
        double date;
    } cases[] = {{jov::ui::CalendarAnswer::Picked, 45000, 45000},
                 {jov::ui::CalendarAnswer::Today, 0, 45357.6042},
                 {jov::ui::CalendarAnswer::Dismissed, 0, 0}};
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(CjovBCGPCalendar::DateOfAnswer(c.answer, c.day, clock), c.date);
    // No window can open off the toolkit's thread: the item's button then stays down alone.
    EXPECT_EQ(CjovBCGPCalendar::Open(POINT{0, 0}, 0, [](double) {}), nullptr);
}

}  // namespace
