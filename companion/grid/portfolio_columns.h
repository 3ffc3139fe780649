#pragma once
// The columns of a portfolio grid: the shown ones in their starting order with their widths,
// then every other field a position can show, hidden until the user picks it. Ids 1000 to 1045
// are the row's own fields; the others are quote fields or the row's historical range values.

#include <cstdint>
#include <span>

struct PortfolioColumn {
    std::int32_t fieldId;
    std::int32_t width;
    bool hidden;
};

// Every column in the order the grid adds them: the thirty shown by default first.
std::span<const PortfolioColumn> PortfolioColumns();

// Columns whose cells the user edits in a position row (check boxes toggle instead; the source
// pickers are made editable by their lists).
bool IsEditablePortfolioColumn(std::int32_t fieldId);
