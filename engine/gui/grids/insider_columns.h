#pragma once
// The insider transaction columns that the per-symbol grid and the month grid share: the
// InsiderTransactions columns in display order, each over its table column, at the width the
// grid gives them.

#include <array>
#include <cstdint>

#include "engine/gui/grids/provider_grid_columns.h"

namespace insider_columns {
template <std::int32_t width>
constexpr auto Insider = CatalogueColumn<width>;
// clang-format off
template <std::int32_t width>
inline constexpr std::array kTransactions = {
    Insider<width>(72000, 1),  Insider<width>(72001, 2), Insider<width>(72002, 3),  Insider<width>(72013, 12),
    Insider<width>(72014, 13), Insider<width>(72003, 4), Insider<width>(72012, 11), Insider<width>(72004, 5),
    Insider<width>(72005, 6),  Insider<width>(72006, 7), Insider<width>(72007, 8),  Insider<width>(72008, 9),
    Insider<width>(72009, 10),
};
// clang-format on
}  // namespace insider_columns
