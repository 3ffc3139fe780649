#pragma once
// Where the history fills put their rows: the grid tells the field id of each column and
// takes one row of numbers at a time (the grids of the windows implement it).

#include <cstdint>
#include <vector>

#include "platform/win/cstring.h"

class IHistGridSink {
  public:
    virtual ~IHistGridSink() = default;
    // The field id shown by each column (history fills).
    virtual std::vector<std::int32_t> ColumnFieldIds() const = 0;
    // One row of values, one per column; a text cell carries its text instead.
    struct Cell {
        bool isText = false;
        double number = 0.0;
        CString text;
        bool empty = true;
    };
    virtual void AddRow(const std::vector<Cell>& cells) = 0;
};
