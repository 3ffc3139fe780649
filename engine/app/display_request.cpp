#include "engine/app/display_request.h"

#include <array>

#include "common/client/request_array.h"

namespace {

struct CellRef {
    int cell;
    int row;
};

// The block's 62 positions as (cell, row), in block order.
const std::array<CellRef, DisplaySettingsBlock::kValueCount>& DisplayCells() {
    static const auto cells = [] {
        std::array<CellRef, DisplaySettingsBlock::kValueCount> c{};
        size_t i = 0;
        auto add = [&](int cell, int row) { c[i++] = {cell, row}; };
        for (int cell = 1; cell <= 6; ++cell) add(cell, 1);
        for (int cell = 6; cell <= 8; ++cell) add(cell, 3);
        for (int cell = 1; cell <= 4; ++cell) add(cell, 2);
        for (int cell = 1; cell <= 5; ++cell) add(cell, 3);
        add(1, 4);
        add(1, 5);
        add(3, 5);
        add(2, 5);
        add(4, 5);
        add(3, 4);
        add(2, 4);
        add(4, 4);
        for (int row : {6, 7, 8, 9})
            for (int cell = 1; cell <= 4; ++cell) add(cell, row);
        for (int row : {11, 12})
            for (int cell = 1; cell <= 4; ++cell) add(cell, row);
        for (int cell = 1; cell <= 4; ++cell) add(cell, 15);
        for (int row : {13, 14})
            for (int cell = 1; cell <= 4; ++cell) add(cell, row);
        return c;
    }();
    return cells;
}

}  // namespace

bool ReadDisplaySettings(const CRequestArray& request, DisplaySettingsBlock& block) {
    const auto& cells = DisplayCells();
    for (size_t i = 0; i < cells.size(); ++i) {
        const CellRef at = cells[i];
        const int value =
            request.GetCellType(at.cell, at.row) == VT_I4 ? request.GetCellInt(at.row, at.cell) : 0;
        if (block.values[i] != value) {
            block.values[i] = value;
            block.changed = 1;
        }
    }
    return block.changed != 0;
}
