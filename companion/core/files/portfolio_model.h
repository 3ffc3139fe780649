#pragma once
// The portfolio as the file holds it, without any window: tabs in tab order, each with its
// label, its four column layouts and its rows in row order. The grids present a tab; the file
// reader builds tabs and the writer reads them.

#include <array>
#include <memory>
#include <vector>

#include "companion/core/rows/comp_data.h"
#include "platform/win/cstring.h"

// One column layout: the order text ("X" and the visible columns' ids, comma-separated) and the
// width text ("id;width" pairs, comma-separated).
struct CPortfolioLayout {
    CString order;
    CString widths;
};

struct CPortfolioTab {
    static constexpr int kLayoutCount = 4;

    CString title;
    // Slot 0 is the tab's own layout, the one the file keeps; 1 to 3 are shared by all tabs. A
    // grid stores its current columns into the active slot before the tab is written.
    std::array<CPortfolioLayout, kLayoutCount> layouts;
    int activeLayout = 0;
    // Every row but the grid's entry row. A record marked deleted has left the grid and only
    // waits for the data thread to free it.
    std::vector<std::unique_ptr<CCompData>> rows;
};

struct CPortfolioDocument {
    std::vector<std::unique_ptr<CPortfolioTab>> tabs;
};
