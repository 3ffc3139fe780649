// A grid on paper: how many pages a row count takes on a page of some height, the caption row on
// every page, the last page holding what is left, an empty grid on one page, columns scaled to
// the page's width, and the grid's print job drawing its layout onto a canvas.

#include "common/grid/grid_printout.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "common/grid/grid_base.h"

namespace {

using Kind = GridPrintItem::Kind;

// A page 1000 wide, `height` high: header and footer 50 each, rows 20 high, no padding, columns
// at one device unit per pixel.
GridPrintMetrics Page(std::int32_t height) {
    // Round numbers keep the expected positions easy to work out: on a page 1000 high the grid
    // runs from 50 to 950, which is 45 rows of 20 with the caption row as the first.
    GridPrintMetrics metrics;
    metrics.page = RECT{0, 0, 1000, height};
    metrics.headerHeight = 50;
    metrics.footerHeight = 50;
    metrics.rowHeight = 20;
    metrics.textHeight = 14;
    return metrics;
}

// Each cell's text names its row and column, such as r43c1, so a test can tell from a text alone
// what was placed where. The default widths make a grid 300 wide.
GridPrintContent Content(std::int32_t rows, std::vector<std::int32_t> widths = {100, 200}) {
    GridPrintContent content;
    content.title = L"Portfolio 1";
    for (size_t c = 0; c < widths.size(); ++c) {
        CString caption;
        caption.Format(L"Col%d", static_cast<int>(c));
        content.columns.push_back(GridPrintColumn{caption, widths[c], GridAlignment::Left});
    }
    for (std::int32_t r = 0; r < rows; ++r) {
        // The reference is used up before the next row is added, which may move the rows in
        // memory.
        std::vector<GridPrintCell>& cells = content.rows.emplace_back();
        for (size_t c = 0; c < widths.size(); ++c) {
            CString text;
            text.Format(L"r%dc%d", r, static_cast<int>(c));
            cells.push_back(GridPrintCell{text, false});
        }
    }
    return content;
}

// Drops fills and lines but keeps the order, which the tests index by: the title, the captions,
// the cells row by row, and the footer last.
std::vector<GridPrintItem> Texts(const std::vector<GridPrintItem>& items) {
    std::vector<GridPrintItem> texts;
    std::copy_if(items.begin(), items.end(), std::back_inserter(texts),
                 [](const GridPrintItem& item) { return item.kind == Kind::Text; });
    return texts;
}

TEST(GridPrintLayoutTest, PageCountsFollowTheRowsThatFitUnderTheCaptionRow) {
    // Rows per page, by hand: (height - header - footer) / row height, less the caption row.
    const struct {
        // The rows sit on both sides of each page break. At height 500 there are 400 / 20 = 20
        // rows less the captions, so 19 fit and the 20th opens page 2; 200 rows need 11 pages. At
        // height 130 the sum comes to 0 and is raised to 1, as otherwise no page would take a row.
        // No rows at all still make one page.
        std::int32_t height, rows, rowsPerPage, pages;
    } cases[] = {
        {1000, 0, 44, 1},   {1000, 1, 44, 1},  {1000, 44, 44, 1}, {1000, 45, 44, 2},
        {1000, 88, 44, 2},  {1000, 89, 44, 3}, {500, 19, 19, 1},  {500, 20, 19, 2},
        {500, 200, 19, 11}, {130, 3, 1, 3},  // a page with no room beyond the caption row prints one row
        {110, 2, 1, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "height " << c.height << ", rows " << c.rows);
        CGridPrintLayout layout;
        layout.Prepare(Content(c.rows), Page(c.height));
        EXPECT_EQ(layout.GetRowsPerPage(), c.rowsPerPage);
        EXPECT_EQ(layout.GetPageCount(), c.pages);
    }
}

TEST(GridPrintLayoutTest, EveryPageRepeatsTheCaptionsAndTheLastHoldsWhatIsLeft) {
    CGridPrintLayout layout;
    // One row more than the 44 that fit, so that the second page holds a single row.
    layout.Prepare(Content(45), Page(1000));
    ASSERT_EQ(layout.GetPageCount(), 2);
    // The pair is the first row, counted from 0, and the number of rows. Pages count from 1, and a
    // page outside the range lays out as nothing.
    EXPECT_EQ(layout.GetPageRows(1), std::make_pair(0, 44));
    EXPECT_EQ(layout.GetPageRows(2), std::make_pair(44, 1));
    EXPECT_TRUE(layout.LayOutPage(3).empty());
    EXPECT_TRUE(layout.LayOutPage(0).empty());

    for (std::int32_t page = 1; page <= 2; ++page) {
        SCOPED_TRACE(testing::Message() << "page " << page);
        const std::vector<GridPrintItem> texts = Texts(layout.LayOutPage(page));
        // The title, two captions and the footer are the least a page can hold here; the assertion
        // guards the indexing below.
        ASSERT_GE(texts.size(), 4u);
        EXPECT_EQ(texts[0].text, CString(L"Portfolio 1"));
        EXPECT_TRUE(texts[0].bold);
        EXPECT_EQ(texts[0].rect.top, 0);
        EXPECT_EQ(texts[0].rect.bottom, 50) << "the header's height above the grid";
        // The captions in the first row of the grid, under the header.
        EXPECT_EQ(texts[1].text, CString(L"Col0"));
        EXPECT_EQ(texts[2].text, CString(L"Col1"));
        EXPECT_TRUE(texts[1].bold);
        EXPECT_EQ(texts[1].rect.top, 50);
        EXPECT_EQ(texts[1].rect.bottom, 70);
        EXPECT_EQ(texts.back().text, CGridPrintLayout::FooterText(page, 2));
        // The footer keeps its place at 1000 - 50 even on the second page, where a single row
        // stands above it.
        EXPECT_EQ(texts.back().rect.top, 950);
        EXPECT_EQ(texts.back().align, jov::ui::PrintAlign::Centre);
    }
    const std::vector<GridPrintItem> first = Texts(layout.LayOutPage(1));
    EXPECT_EQ(first.size(), 1u + 2u + 44u * 2u + 1u);
    EXPECT_EQ(first[3].text, CString(L"r0c0"));
    EXPECT_EQ(first[3].rect.top, 70);
    EXPECT_EQ(first[first.size() - 2].text, CString(L"r43c1"));
    const std::vector<GridPrintItem> last = Texts(layout.LayOutPage(2));
    ASSERT_EQ(last.size(), 1u + 2u + 2u + 1u) << "one row on the last page";
    EXPECT_EQ(last[3].text, CString(L"r44c0"));
    EXPECT_EQ(last[3].rect.top, 70) << "right under the captions";
    EXPECT_EQ(CGridPrintLayout::FooterText(2, 2), CString(L"Page 2 of 2"));
}

TEST(GridPrintLayoutTest, AnEmptyGridPrintsOnePageWithItsCaptionRow) {
    CGridPrintLayout layout;
    layout.Prepare(Content(0), Page(1000));
    ASSERT_EQ(layout.GetPageCount(), 1);
    const std::vector<GridPrintItem> items = layout.LayOutPage(1);
    const std::vector<GridPrintItem> texts = Texts(items);
    // With no rows the texts are the title, two captions and the footer, so index 3 is already the
    // footer.
    ASSERT_EQ(texts.size(), 4u);
    EXPECT_EQ(texts[1].text, CString(L"Col0"));
    EXPECT_EQ(texts[3].text, CString(L"Page 1 of 1"));
    const auto lines =
        std::count_if(items.begin(), items.end(), [](auto& i) { return i.kind == Kind::Line; });
    EXPECT_EQ(lines, 2 + 3) << "above and below the caption row, and the three column edges";
    const auto fill = std::find_if(items.begin(), items.end(), [](auto& i) { return i.kind == Kind::Fill; });
    ASSERT_NE(fill, items.end());
    // The fill lies behind the caption row and ends with the last column at 300, not at the page's
    // edge of 1000.
    EXPECT_EQ(fill->rect, (RECT{0, 50, 300, 70}));
}

TEST(GridPrintLayoutTest, ColumnsWiderThanThePageAreScaledToItsWidth) {
    // There is one edge more than there are columns, and neighbours share the edge between them.
    // Widths are multiplied by the scale first and shrunk if the sum passes the page: 100 and 200
    // at 5.0 make 500 and 1500, and two thirds of these are 333 and 1000.
    const struct {
        std::vector<std::int32_t> widths;
        double scale;
        std::vector<std::int32_t> edges;
    } cases[] = {
        {{100, 200}, 1.0, {0, 100, 300}},             // narrower: as shown, not stretched
        {{600, 900}, 1.0, {0, 400, 1000}},            // 1500 wide on 1000: two thirds
        {{100, 200}, 5.0, {0, 333, 1000}},            // device units per pixel count
        {{333, 333, 334}, 2.0, {0, 333, 666, 1000}},  // rounded edges leave no gap
    };
    for (const auto& c : cases) {
        GridPrintMetrics metrics = Page(1000);
        metrics.columnScale = c.scale;
        CGridPrintLayout layout;
        layout.Prepare(Content(3, c.widths), metrics);
        EXPECT_EQ(layout.GetColumnEdges(), c.edges);
    }
}

TEST(GridPrintMetricsTest, ADevicesResolutionSetsTextRowsAndMargins) {
    // 9 points at 300 dpi: 37.5 rounds to 38; rows half a line taller (57); 10 mm is 118.1 dots.
    const GridPrintMetrics metrics =
        GridPrintMetrics::ForDevice(SIZE{2480, 3508}, SIZE{300, 300}, RECT{10, 10, 10, 10});
    EXPECT_EQ(metrics.textHeight, 38);
    EXPECT_EQ(metrics.rowHeight, 57);
    // Header and footer take two rows of 57 each.
    EXPECT_EQ(metrics.headerHeight, 114);
    EXPECT_EQ(metrics.footerHeight, 114);
    EXPECT_EQ(metrics.page, (RECT{118, 118, 2480 - 118, 3508 - 118}));
    // Column widths are pixels at 96 to the inch, so a column of 80 pixels takes 250 dots at 300
    // dpi.
    EXPECT_DOUBLE_EQ(metrics.columnScale, 300 / 96.0);
}

// What a canvas was asked to draw.
class RecordingCanvas : public jov::ui::PrintCanvas {
  public:
    // The same page and resolution as in the metrics test above, so its heights and margins apply
    // to the job below.
    SIZE GetPrintableSize() const override { return SIZE{2480, 3508}; }
    SIZE GetDotsPerInch() const override { return SIZE{300, 300}; }
    void DrawText(const CString& text, const RECT&, jov::ui::PrintAlign, bool, COLORREF color, int) override {
        // Text and colour are added together, so one index finds both.
        texts.push_back(text);
        colors.push_back(color);
    }
    void DrawLine(POINT, POINT, COLORREF) override { ++lines; }
    void FillRect(const RECT&, COLORREF) override { ++fills; }
    std::vector<CString> texts;
    std::vector<COLORREF> colors;
    int lines = 0;
    int fills = 0;
};

// A grid of records in memory: name (text) and change (a number shown red when negative).
class PrintedGrid : public CjovBCGPGridCtrl {
  public:
    PrintedGrid() {
        GetLayout().AddColumn(L"Name", 101, 0, 80, 300900, 0);
        GetLayout().AddColumn(L"Note", 101, 0, 50, 300902, 2);
        GetLayout().AddColumn(L"Change", 106, 2, 60, 300901, 1);
        SetupGrid();
    }
    // The items go by the column's position, with Change at 2, and not by the last argument of
    // AddColumn, which is 1 for Change.
    void FillVirtualRow(GridRow& row, std::int32_t index) override {
        CString name;
        name.Format(L"S%d", index);
        row.items[0].m_value = GridCellValue(name);
        row.items[1].m_value = GridCellValue(CString(L"note"));
        // Odd rows lose and even rows gain, so the expected colour follows from the row number.
        row.items[2].m_value = GridCellValue(index % 2 ? -1.5 : 2.25);
    }
};

TEST(GridPrintoutTest, TheGridPrintsItsShownColumnsAndRowsAsDrawn) {
    PrintedGrid grid;
    grid.SetVirtualRowCount(3);
    // From here positions on paper and in the grid differ: Change is column 1 of the content but
    // still column 2 of the grid.
    ASSERT_TRUE(grid.SetColumnShown(1, false));
    // Sorted by name downwards the rows are S2, S1, S0. The middle one is the odd row, the one
    // with a negative change.
    grid.Sort(0, false, false);
    const GridPrintContent content = grid.CollectPrintContent();
    ASSERT_EQ(content.columns.size(), 2u) << "the hidden column stays off paper";
    EXPECT_EQ(content.columns[0].caption, CString(L"Name"));
    EXPECT_EQ(content.columns[1].caption, CString(L"Change"));
    EXPECT_EQ(content.columns[1].width, 60);
    EXPECT_EQ(content.columns[1].alignment, GridAlignment::Right);
    ASSERT_EQ(content.rows.size(), 3u);
    EXPECT_EQ(content.rows[0][0].text, CString(L"S2")) << "in the order shown";
    EXPECT_EQ(content.rows[1][1].text, grid.GetCellText(1, 2).text);
    EXPECT_TRUE(content.rows[1][1].red);
    EXPECT_FALSE(content.rows[0][1].red);
}

TEST(GridPrintoutTest, AJobPreparesBeginsOnItsDeviceAndDrawsEachPage) {
    PrintedGrid grid;
    grid.SetVirtualRowCount(200);
    CGridPrintout& printout = grid.GetPrintout();
    printout.SetTitle(L"Portfolio 1");
    EXPECT_EQ(printout.GetPrintTitle(), CString(L"Portfolio 1"));
    // A job runs in this order: prepare, begin, pages, end. Begin lays the grid out for the canvas
    // it is given and returns the page count, so a page can be drawn only after it.
    printout.OnPreparePrinting();
    RecordingCanvas canvas;
    // 52 rows a page at 300 dpi on A4 (see the metrics above): 3508 - 2 * 118 - 2 * 114 = 3044
    // for the grid, 53 rows of 57, less the caption row.
    const int pages = printout.OnBeginPrinting(canvas);
    EXPECT_TRUE(printout.IsPrinting());
    EXPECT_EQ(pages, 4);
    EXPECT_EQ(printout.GetLayout().GetRowsPerPage(), 52);
    // The last page is drawn without the three before it, as a page does not depend on earlier
    // ones having been drawn.
    printout.OnPrintPage(canvas, 4);
    ASSERT_FALSE(canvas.texts.empty());
    EXPECT_EQ(canvas.texts.front(), CString(L"Portfolio 1"));
    EXPECT_EQ(canvas.texts[1], CString(L"Name"));
    EXPECT_EQ(canvas.texts[2], CString(L"Note"));
    EXPECT_EQ(canvas.texts[4], CString(L"S156")) << "page 4 starts at row 3 * 52";
    EXPECT_EQ(canvas.texts.back(), CString(L"Page 4 of 4"));
    EXPECT_EQ(canvas.texts.size(), 1u + 3u + 44u * 3u + 1u) << "44 rows of three columns are left";
    // The title and three captions take indexes 0 to 3. Row 156 follows at 4 to 6 and row 157 at 7
    // to 9, each with its change last.
    EXPECT_EQ(canvas.colors[6], CGridPrintLayout::kTextColor) << "row 156 gains";
    EXPECT_EQ(canvas.colors[9], CGridPrintLayout::kRedColor) << "row 157 loses";
    EXPECT_EQ(canvas.fills, 1);
    // One line under each of the 44 rows, two around the caption row, and four edges for three
    // columns.
    EXPECT_EQ(canvas.lines, 44 + 2 + 4);
    printout.OnEndPrinting();
    EXPECT_FALSE(printout.IsPrinting());
}

}  // namespace
