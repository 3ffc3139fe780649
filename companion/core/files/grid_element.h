#pragma once
// One tab as a "Grid" element of the portfolio file: its own column layout, its active layout
// and its rows. The label travels as the element's "Title", which the file reader and writer
// handle.

#include <pugixml.hpp>

#include "companion/core/rows/comp_data.h"

struct CPortfolioTab;
class CGlobalOptionsCompanion;

// Appends the tab's "Grid" element (without "Title") to `parent`; false, and nothing appended,
// for a tab without rows.
bool WriteGridElement(const CPortfolioTab& tab, pugi::xml_node& parent);

// Reads the children of a "Grid" element into the tab, in document order (names in any case):
// each "Data" with a symbol becomes a new last row; "ColumnSettings" and "ColumnWidths" become
// the texts of the tab's own layout; "ActiveGrid" 1 to 3 makes that shared layout active. Also
// reads pasted rows, which then follow the tab's rows.
void ReadGridElement(CPortfolioTab& tab, const pugi::xml_node& grid, const CGlobalOptionsCompanion& options);
// The same, the rows recalculated with what a reader of many grids resolved once for all.
void ReadGridElement(CPortfolioTab& tab, const pugi::xml_node& grid, const CGlobalOptionsCompanion& options,
                     const CCompData::FillBatch& batch);
