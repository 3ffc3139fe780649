#pragma once
// The column sets of the provider grids as data: one row per column in display order, added to a
// grid's layout by one builder. A column is named either by its caption (with kind, decimals
// and its own column id) or by a catalogue id, whose entry gives caption, kind and decimals.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

class CGridColumnLayout;

// The number of a column that the grid fills itself: it is neither sorted nor filtered.
inline constexpr std::int32_t kDisplayOnlyField = -999;
// The index of a column that this grid does not build.
inline constexpr std::int32_t kNoColumn = -1;

// How a cell reads its cursor field. By its column's kind: text columns the text, date columns
// (109, 110) the whole day number, the others the number; or a flag shown as "Yes" or "No"; or
// not at all, where the rows of a source do not hold the column: an empty text or 0 by its kind.
enum class ProviderCellRead : std::uint8_t { kByKind, kYesNo, kEmpty };

struct ProviderGridColumn {
    const wchar_t* caption;    // null for a catalogue column
    std::int32_t catalogueId;  // 0 for a caption column
    std::int32_t kind;         // caption columns: 101 text, 102 number, 107 check box, 109, 110 dates
    std::int32_t decimals;
    std::int32_t width;
    std::int32_t columnId;  // caption columns only; a catalogue column's id is its catalogue id
    std::int32_t cursorField;
    bool hidden = false;
    bool fixed = false;
    ProviderCellRead read = ProviderCellRead::kByKind;
};

// A catalogue column of the given width: caption, kind and decimals come from the catalogue; the
// cursor field is the table column shown.
template <std::int32_t width>
constexpr ProviderGridColumn CatalogueColumn(std::int32_t catalogueId, std::int32_t tableColumn) {
    return {nullptr, catalogueId, 0, 0, width, 0, tableColumn};
}

// Two column tables one after the other.
template <std::size_t First, std::size_t Second>
constexpr std::array<ProviderGridColumn, First + Second> JoinColumns(
    const std::array<ProviderGridColumn, First>& first,
    const std::array<ProviderGridColumn, Second>& second) {
    std::array<ProviderGridColumn, First + Second> joined{};
    std::copy(first.begin(), first.end(), joined.begin());
    std::copy(second.begin(), second.end(), joined.begin() + First);
    return joined;
}

// Adds the columns that `include` accepts (all without it) in table order and answers one index
// per table row, kNoColumn for a row left out.
std::vector<std::int32_t> AddProviderGridColumns(
    CGridColumnLayout& layout, std::span<const ProviderGridColumn> columns,
    const std::function<bool(const ProviderGridColumn&)>& include = nullptr);
