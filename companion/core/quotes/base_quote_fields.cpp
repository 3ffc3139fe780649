// The field table of the quote record: which catalogue field each column holds. The order is that
// of the day-quote request the engine answers column by column, so it must not change.

#include <array>

#include "companion/core/quotes/base_quote.h"

namespace {

// A run of consecutive field ids in consecutive columns.
struct FieldRun {
    LONG first;
    LONG last;
};

constexpr FieldRun Field(LONG id) { return {id, id}; }

// clang-format off
constexpr FieldRun kFieldRuns[] = {
    Field(1000), Field(1028), Field(1001), Field(112), Field(100), Field(114), Field(103), Field(104),
    Field(105), Field(101), Field(115), Field(111), Field(110), Field(118), Field(124), Field(120),
    Field(135), Field(1029), Field(1030), Field(138), Field(113), Field(166), Field(187), Field(106),
    Field(102), Field(107), Field(108), Field(209), Field(109), Field(116), Field(117), Field(125),
    Field(126), Field(128), Field(129), Field(119), Field(127), Field(130), Field(121), Field(122),
    Field(123), Field(131), Field(132), Field(133), Field(134), Field(140), Field(148), Field(149),
    Field(213), Field(169), Field(170), Field(139), Field(141), Field(142), Field(143), Field(144),
    Field(145), Field(146), Field(147), {150, 165}, Field(167), Field(168), {171, 186}, Field(188),
    Field(211), {189, 197}, {204, 208}, Field(210), Field(214), Field(215), Field(216), Field(218),
    Field(217), {223, 298}, {305, 330},
    // The columns from here on lie beyond the value array.
    {338, 370}, Field(377),
};
// clang-format on

// Both tables are built when the program is compiled: a throw in them stops the compilation.
constexpr std::array<LONG, CBaseQuote::kTableColumnCount> BuildFieldsByColumn() {
    std::array<LONG, CBaseQuote::kTableColumnCount> fields{};
    size_t column = 0;
    for (const FieldRun& run : kFieldRuns) {
        for (LONG id = run.first; id <= run.last; ++id) fields.at(column++) = id;
    }
    if (column != fields.size()) throw "the field runs do not fill the table";
    return fields;
}

constexpr auto kFieldsByColumn = BuildFieldsByColumn();

// Every field id of the table lies between these two, so the reverse map is a plain array.
constexpr LONG kLowestField = 100;
constexpr LONG kHighestField = 1030;

constexpr std::array<short, kHighestField - kLowestField + 1> BuildColumnsByField() {
    std::array<short, kHighestField - kLowestField + 1> columns{};
    for (short& column : columns) column = -1;
    for (size_t column = 0; column < kFieldsByColumn.size(); ++column) {
        short& slot = columns.at(static_cast<size_t>(kFieldsByColumn[column] - kLowestField));
        if (slot != -1) throw "a field id appears twice in the table";
        slot = static_cast<short>(column);
    }
    return columns;
}

constexpr auto kColumnsByField = BuildColumnsByField();

static_assert(kFieldsByColumn[CBaseQuote::kColumnCount - 1] == 330, "the value array ends with field 330");
static_assert(kFieldsByColumn[16] == CBaseQuote::kLastUpdateField);

}  // namespace

int CBaseQuote::FieldToColumn(LONG fieldId) {
    if (fieldId < kLowestField || fieldId > kHighestField) return -1;
    return kColumnsByField[static_cast<size_t>(fieldId - kLowestField)];
}

LONG CBaseQuote::ColumnToField(int column) {
    if (column < 0 || column >= kKnownColumnCount) return -1;
    return kFieldsByColumn[static_cast<size_t>(column)];
}
