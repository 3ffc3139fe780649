#pragma once
// The two texts of a column layout as a grid applies them: the order text ("X1000,1001,112")
// gives the visible columns in display order, the width text ("1000;80,1003;60") their widths.
// Ids of columns that older versions numbered otherwise are mapped to today's ids; other ids
// that are no column of the grid are skipped.

#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "platform/win/cstring.h"
#include "platform/win/win_types.h"

// Whether the grid has a column of that id.
using ColumnExists = std::function<bool(LONG)>;

// The narrowest width a layout text can give a column.
inline constexpr int kNarrowestColumnWidth = 10;

// The id as the grid knows it: itself, its today's id, or none.
std::optional<LONG> MapColumnId(LONG id, const ColumnExists& exists);

// The visible columns in display order; none for a text that does not begin with "X" (the
// grid then keeps its columns). Empty entries are skipped.
std::optional<std::vector<LONG>> ReadColumnOrderText(const CString& text, const ColumnExists& exists);

// The width of each listed column; a width of 0 or less gives the narrowest width.
std::vector<std::pair<LONG, int>> ReadColumnWidthText(const CString& text, const ColumnExists& exists);
