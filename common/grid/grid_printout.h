#pragma once
// A grid on paper. CGridPrintLayout cuts what a grid shows (its shown columns, their captions and
// widths, the rows' texts as drawn) into pages of a printer's device units: a page header with
// the title, the caption row repeated at the top of every page, as many rows as fit, and a
// footer "Page n of m". Columns wider than the page together are scaled down to its width, so a
// row never spreads over two sheets. CGridPrintout is the grid's print job (print_job.h): it
// collects the grid's content and lays it out again when the job begins, on the job's device.

#include <cstdint>
#include <utility>
#include <vector>

#include "common/grid/grid_column_info.h"
#include "platform/ui/print_job.h"
#include "platform/win/cstring.h"
#include "platform/win/win_types.h"

class CjovBCGPGridCtrl;

struct GridPrintColumn {
    CString caption;
    std::int32_t width = 0;  // as shown, in screen pixels
    GridAlignment alignment = GridAlignment::Left;
};

struct GridPrintCell {
    CString text;
    bool red = false;  // a negative number the grid shows in red
};

// What the grid shows, in the order shown.
struct GridPrintContent {
    CString title;
    std::vector<GridPrintColumn> columns;
    std::vector<std::vector<GridPrintCell>> rows;  // one cell per column
};

// The sizes of a printed page, in device units.
struct GridPrintMetrics {
    RECT page{};                    // the printable area less the grid's page margins
    std::int32_t headerHeight = 0;  // the page header above the grid
    std::int32_t footerHeight = 0;  // the page footer below it
    std::int32_t rowHeight = 0;     // a row of cells, and the caption row
    std::int32_t textHeight = 0;    // a line of the text in a cell
    std::int32_t cellPadding = 0;   // between a cell's edge and its text
    double columnScale = 1.0;       // device units per screen pixel of a column's width

    // A device of this printable size and resolution: text of 9 points in rows half a line
    // taller, header and footer two rows high, the page margins (millimetres) taken off.
    static GridPrintMetrics ForDevice(SIZE printable, SIZE dotsPerInch, const RECT& marginsMm);
};

// One thing drawn on a page.
struct GridPrintItem {
    enum class Kind { Text, Line, Fill };
    Kind kind = Kind::Text;
    RECT rect{};  // a line runs from (left, top) to (right, bottom)
    CString text;
    jov::ui::PrintAlign align = jov::ui::PrintAlign::Left;
    bool bold = false;
    COLORREF color = 0;
    std::int32_t textHeight = 0;
};

class CGridPrintLayout {
  public:
    static constexpr COLORREF kTextColor = RGB(0, 0, 0);
    static constexpr COLORREF kRedColor = RGB(255, 0, 0);
    static constexpr COLORREF kLineColor = RGB(160, 160, 160);
    static constexpr COLORREF kCaptionFill = RGB(228, 228, 228);

    void Prepare(GridPrintContent content, const GridPrintMetrics& metrics);
    // At least one page, even for a grid without rows: its caption row prints.
    std::int32_t GetPageCount() const { return m_nPages; }
    std::int32_t GetRowsPerPage() const { return m_nRowsPerPage; }
    // The first row of a page (numbered from 1) and how many rows it holds.
    std::pair<std::int32_t, std::int32_t> GetPageRows(std::int32_t page) const;
    // Where the grid of every page goes: the page less its header and footer.
    const RECT& GetBodyRect() const { return m_body; }
    // The columns' edges across the page, one more than there are columns.
    const std::vector<std::int32_t>& GetColumnEdges() const { return m_edges; }
    // What a page draws; nothing for a page that is not there.
    std::vector<GridPrintItem> LayOutPage(std::int32_t page) const;
    static CString FooterText(std::int32_t page, std::int32_t pageCount);

  private:
    GridPrintItem TextItem(const CString& text, const RECT& rect, GridAlignment alignment, bool bold,
                           COLORREF color) const;

    GridPrintContent m_content;
    GridPrintMetrics m_metrics;
    RECT m_body{};
    std::vector<std::int32_t> m_edges;
    std::int32_t m_nRowsPerPage = 1;
    std::int32_t m_nPages = 1;
};

// A grid's print job: prepared for all its rows, laid out again on the job's device when it
// begins, each page drawn from the layout.
class CGridPrintout : public jov::ui::PrintPageSource {
  public:
    explicit CGridPrintout(CjovBCGPGridCtrl& grid) : m_grid(grid) {}
    // A preview still open over the grid closes as the grid goes.
    ~CGridPrintout() override { CloseShownPreview(); }
    CGridPrintout(const CGridPrintout&) = delete;
    CGridPrintout& operator=(const CGridPrintout&) = delete;

    void SetTitle(const CString& title) { m_strTitle = title; }
    // The grid's page margins, in millimetres (left, top, right, bottom).
    void SetPageMargins(const RECT& marginsMm) { m_marginsMm = marginsMm; }
    const RECT& GetPageMargins() const { return m_marginsMm; }
    // The page count of the last preparation.
    std::int32_t GetPageCount() const { return m_layout.GetPageCount(); }
    const CGridPrintLayout& GetLayout() const { return m_layout; }
    // Lays the grid's content out for a device of this size and resolution.
    std::int32_t PreparePages(SIZE printable, SIZE dotsPerInch);

    CString GetPrintTitle() const override { return m_strTitle; }
    void OnPreparePrinting() override;
    int OnBeginPrinting(jov::ui::PrintCanvas& canvas) override;
    void OnPrintPage(jov::ui::PrintCanvas& canvas, int page) override;
    void OnEndPrinting() override { m_bPrinting = false; }
    bool IsPrinting() const { return m_bPrinting; }

  private:
    CjovBCGPGridCtrl& m_grid;
    CString m_strTitle;
    RECT m_marginsMm{10, 10, 10, 10};
    CGridPrintLayout m_layout;
    bool m_bPrinting = false;
};
