#pragma once
// What a grid hands to the cursor behind it: the filter of each column and the sort entries,
// as lists of pointers the grid owns. The cursors of the local databases read them.

#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/win/cstring.h"

class CGridColumnFilterInfo {
  public:
    // A date filter compares whole days: the cursor reads it as a whole number (an OLE date).
    enum Kind : std::int32_t { kTextFilter = 0, kNumberFilter = 1, kWholeNumberFilter = 2 };
    enum TextMode : std::int32_t { kBeginsWith = 0, kContains = 1, kEquals = 2 };
    enum NumberMode : std::int32_t { kEqual = 0, kGreater = 1, kLess = 2 };
    // A column whose field the cursor cannot filter.
    static constexpr std::int32_t kNotFilterable = -999;

    std::int32_t kind = kTextFilter;
    CString text;
    double number = 0.0;
    // The cursor field the filter applies to: the schema column, or the grid column when the
    // cursor is asked to map grid columns.
    std::int32_t columnIndex = 0;
    std::int32_t textMode = kBeginsWith;
    std::int32_t numberMode = kEqual;
    // The grid column that owns the filter; -1 outside a grid.
    std::int32_t gridColumn = -1;

    // A text filter with a text, or a number or date filter with a value other than 0 (a value
    // that is not a number counts).
    bool IsActive() const {
        return kind == kTextFilter ? !text.IsEmpty() : (number != 0.0 || std::isnan(number));
    }
};

class CGridColDBSortInfo {
  public:
    std::int32_t gridColumn = 0;
    // The schema column of the cursor's table.
    std::int32_t cursorField = 0;
    std::uint8_t ascending = 1;
};

using CGridColumnFilterList = std::vector<CGridColumnFilterInfo*>;
using CGridColDBSortList = std::vector<CGridColDBSortInfo*>;
