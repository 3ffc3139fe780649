/*
 * Turns a grid's collected content into pages of text, line and fill items and draws them on a
 * print canvas. ForDevice converts margins, text size and column scale to device units, Prepare
 * derives the body, the page count and the column edges from them, and LayOutPage builds one
 * page's items from that stored state without changing it. PreparePages runs first for an assumed
 * page and again for the job's canvas, and each run replaces the whole layout. Changes to the grid
 * therefore reach paper only through another preparation.
 */
#include "common/grid/grid_printout.h"

#include <algorithm>
#include <cmath>

#include "common/grid/grid_base.h"

namespace {

constexpr double kTextPoints = 9.0;
constexpr double kScreenDpi = 96.0;

std::int32_t Round(double value) { return static_cast<std::int32_t>(std::lround(value)); }

// The product is taken in whole numbers and only the quotient is rounded: 10 mm at 300 dots per
// inch gives 3000 / 25.4 = 118.1, so 118.
std::int32_t MmToDevice(std::int32_t mm, std::int32_t dpi) { return Round(mm * dpi / 25.4); }

jov::ui::PrintAlign PrintAlignOf(GridAlignment alignment) {
    switch (alignment) {
        case GridAlignment::Right:
            return jov::ui::PrintAlign::Right;
        case GridAlignment::Centre:
            return jov::ui::PrintAlign::Centre;
        case GridAlignment::Left:
            break;
    }
    return jov::ui::PrintAlign::Left;
}

GridPrintItem LineItem(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) {
    GridPrintItem line;
    line.kind = GridPrintItem::Kind::Line;
    line.rect = RECT{x1, y1, x2, y2};
    line.color = CGridPrintLayout::kLineColor;
    return line;
}

}  // namespace

// At 300 dots per inch the text height is 9 * 300 / 72 = 37.5, rounded to 38, a row is 38 + 19 =
// 57, header and footer are 114 each, the padding is 6 and the column scale 3.125.
GridPrintMetrics GridPrintMetrics::ForDevice(SIZE printable, SIZE dotsPerInch, const RECT& marginsMm) {
    GridPrintMetrics metrics;
    // A resolution of zero or less counts as 1 dot per inch, which keeps the column scale above
    // zero.
    const std::int32_t dpiX = std::max<std::int32_t>(1, dotsPerInch.cx);
    const std::int32_t dpiY = std::max<std::int32_t>(1, dotsPerInch.cy);
    metrics.page = RECT{MmToDevice(marginsMm.left, dpiX), MmToDevice(marginsMm.top, dpiY),
                        printable.cx - MmToDevice(marginsMm.right, dpiX),
                        printable.cy - MmToDevice(marginsMm.bottom, dpiY)};
    metrics.textHeight = std::max<std::int32_t>(1, Round(kTextPoints * dpiY / 72.0));
    metrics.rowHeight = metrics.textHeight + std::max<std::int32_t>(2, metrics.textHeight / 2);
    metrics.headerHeight = 2 * metrics.rowHeight;
    metrics.footerHeight = 2 * metrics.rowHeight;
    metrics.cellPadding = std::max<std::int32_t>(1, Round(2.0 * dpiX / kScreenDpi));
    metrics.columnScale = dpiX / kScreenDpi;
    return metrics;
}

void CGridPrintLayout::Prepare(GridPrintContent content, const GridPrintMetrics& metrics) {
    m_content = std::move(content);
    m_metrics = metrics;
    // Rows per page come from a division by this height, so it must not be zero whatever metrics
    // the caller passes.
    m_metrics.rowHeight = std::max<std::int32_t>(1, m_metrics.rowHeight);
    // The header and footer heights shrink the page before the grid prints in it.
    m_body = m_metrics.page;
    m_body.top += m_metrics.headerHeight;
    m_body.bottom -= m_metrics.footerHeight;
    const std::int32_t bodyHeight = m_body.bottom - m_body.top;
    // The caption row takes the first row's place on every page; one row prints even on a page
    // too small for it, so that every row reaches paper.
    m_nRowsPerPage = std::max<std::int32_t>(1, bodyHeight / m_metrics.rowHeight - 1);
    const auto rows = static_cast<std::int32_t>(m_content.rows.size());
    // Rounds up, so a partly filled last page counts: 105 rows at 52 per page give (105 + 51) / 52
    // = 3.
    m_nPages = std::max<std::int32_t>(1, (rows + m_nRowsPerPage - 1) / m_nRowsPerPage);

    double total = 0;
    for (const GridPrintColumn& column : m_content.columns)
        total += std::max<std::int32_t>(0, column.width) * m_metrics.columnScale;
    const double available = std::max<std::int32_t>(0, m_body.right - m_body.left);
    // Wide columns shrink by one common factor; narrow ones are never stretched. Widths of 1250
    // and 1875 units on a body 2244 wide give 2244 / 3125 = 0.718.
    const double fit = total > available && total > 0 ? available / total : 1.0;
    m_edges.assign(1, m_body.left);
    double reached = 0;
    for (const GridPrintColumn& column : m_content.columns) {
        // Each edge is rounded from the running total, not from the edge before it, so rounding
        // errors don't pile up and the last edge of a shrunk grid lands on the body's right side.
        reached += std::max<std::int32_t>(0, column.width) * m_metrics.columnScale * fit;
        m_edges.push_back(m_body.left + Round(reached));
    }
}

std::pair<std::int32_t, std::int32_t> CGridPrintLayout::GetPageRows(std::int32_t page) const {
    if (page < 1 || page > m_nPages) return {0, 0};
    const auto rows = static_cast<std::int32_t>(m_content.rows.size());
    const std::int32_t first = (page - 1) * m_nRowsPerPage;
    // For 105 rows at 52 per page, page 3 starts at row 104 and holds 1. The lower clamp gives a
    // grid without rows a count of 0.
    return {first, std::clamp<std::int32_t>(rows - first, 0, m_nRowsPerPage)};
}

CString CGridPrintLayout::FooterText(std::int32_t page, std::int32_t pageCount) {
    CString text;
    text.Format(L"Page %d of %d", page, pageCount);
    return text;
}

GridPrintItem CGridPrintLayout::TextItem(const CString& text, const RECT& rect, GridAlignment alignment,
                                         bool bold, COLORREF color) const {
    GridPrintItem item;
    item.kind = GridPrintItem::Kind::Text;
    item.text = text;
    const std::int32_t pad = m_metrics.cellPadding;
    // In a column narrower than two paddings the right side stops at the left one, giving an empty
    // rectangle instead of an inverted one.
    item.rect = RECT{rect.left + pad, rect.top, std::max(rect.left + pad, rect.right - pad), rect.bottom};
    item.align = PrintAlignOf(alignment);
    item.bold = bold;
    item.color = color;
    item.textHeight = m_metrics.textHeight;
    return item;
}

// Prepare has to run first: front() and back() need the edge it puts in m_edges even for a grid
// without columns. The items come back in drawing order.
std::vector<GridPrintItem> CGridPrintLayout::LayOutPage(std::int32_t page) const {
    std::vector<GridPrintItem> items;
    if (page < 1 || page > m_nPages) return items;
    const RECT& area = m_metrics.page;
    items.push_back(TextItem(m_content.title, RECT{area.left, area.top, area.right, m_body.top},
                             GridAlignment::Left, true, kTextColor));

    const std::int32_t left = m_edges.front();
    const std::int32_t right = m_edges.back();
    const std::int32_t rowHeight = m_metrics.rowHeight;
    const auto [first, count] = GetPageRows(page);
    const std::int32_t top = m_body.top;
    const std::int32_t bottom = top + rowHeight * (count + 1);

    // The shading goes in before the captions, because a later item is drawn over an earlier one.
    GridPrintItem fill;
    fill.kind = GridPrintItem::Kind::Fill;
    fill.rect = RECT{left, top, right, top + rowHeight};
    fill.color = kCaptionFill;
    items.push_back(fill);
    for (size_t c = 0; c < m_content.columns.size(); ++c) {
        const GridPrintColumn& column = m_content.columns[c];
        items.push_back(TextItem(column.caption, RECT{m_edges[c], top, m_edges[c + 1], top + rowHeight},
                                 column.alignment, true, kTextColor));
    }
    for (std::int32_t r = 0; r < count; ++r) {
        const std::vector<GridPrintCell>& cells = m_content.rows[static_cast<size_t>(first + r)];
        const std::int32_t y = top + rowHeight * (r + 1);
        // A row with fewer cells than columns leaves the rest blank, and cells beyond the last
        // column are not printed.
        for (size_t c = 0; c < m_content.columns.size() && c < cells.size(); ++c) {
            items.push_back(TextItem(cells[c].text, RECT{m_edges[c], y, m_edges[c + 1], y + rowHeight},
                                     m_content.columns[c].alignment, false,
                                     cells[c].red ? kRedColor : kTextColor));
        }
    }
    // The grid's lines: under the caption row and every row, and between the columns.
    for (std::int32_t r = 0; r <= count + 1; ++r)
        items.push_back(LineItem(left, top + rowHeight * r, right, top + rowHeight * r));
    for (const std::int32_t x : m_edges) items.push_back(LineItem(x, top, x, bottom));

    items.push_back(TextItem(FooterText(page, m_nPages),
                             RECT{area.left, m_body.bottom, area.right, area.bottom}, GridAlignment::Centre,
                             false, kTextColor));
    return items;
}

std::int32_t CGridPrintout::PreparePages(SIZE printable, SIZE dotsPerInch) {
    GridPrintContent content = m_grid.CollectPrintContent();
    // Set after collecting, so this title replaces whatever title the collected content carried.
    content.title = m_strTitle;
    m_layout.Prepare(std::move(content), GridPrintMetrics::ForDevice(printable, dotsPerInch, m_marginsMm));
    return m_layout.GetPageCount();
}

void CGridPrintout::OnPreparePrinting() {
    // The pages for all the grid's rows, on a page as the job will most likely have it (A4 at
    // 300 dots per inch); the job's own device lays them out again when it begins.
    constexpr SIZE kA4At300{2480, 3508};
    PreparePages(kA4At300, SIZE{300, 300});
}

// The count returned can differ from the one prepared earlier, since the rows per page depend on
// this device. The printing flag stays set until OnEndPrinting.
int CGridPrintout::OnBeginPrinting(jov::ui::PrintCanvas& canvas) {
    m_bPrinting = true;
    return PreparePages(canvas.GetPrintableSize(), canvas.GetDotsPerInch());
}

void CGridPrintout::OnPrintPage(jov::ui::PrintCanvas& canvas, int page) {
    for (const GridPrintItem& item : m_layout.LayOutPage(page)) {
        switch (item.kind) {
            case GridPrintItem::Kind::Text:
                canvas.DrawText(item.text, item.rect, item.align, item.bold, item.color, item.textHeight);
                break;
            case GridPrintItem::Kind::Line:
                canvas.DrawLine(POINT{item.rect.left, item.rect.top},
                                POINT{item.rect.right, item.rect.bottom}, item.color);
                break;
            case GridPrintItem::Kind::Fill:
                canvas.FillRect(item.rect, item.color);
                break;
        }
    }
}
