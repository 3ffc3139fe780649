#pragma once
// What the grids hand to tables, record selections and cursors: the filter of each column and
// the sort entries, as lists of pointers that the grid owns.

#include <cstdint>
#include <vector>

#include "platform/win/cstring.h"

class CGridColumnFilterInfo {
  public:
    enum Kind : std::int32_t { kTextFilter = 0, kNumberFilter = 1, kWholeNumberFilter = 2 };
    enum TextMode : std::int32_t { kBeginsWith = 0, kContains = 1, kEquals = 2 };
    enum NumberMode : std::int32_t { kEqual = 0, kGreater = 1, kLess = 2 };

    std::int32_t kind = kTextFilter;
    CString text;
    double number = 0.0;
    // The grid column, or directly the schema column when the grid asks for no mapping.
    std::int32_t columnIndex = 0;
    std::int32_t textMode = kBeginsWith;
    std::int32_t numberMode = kEqual;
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
