#pragma once
// The fixed settings that the lite store holds itself (spreadsheet link, source switches,
// crash reporting) and its texts; the rows are in lite_option_table.cpp.

#include <cstdint>
#include <span>

#include "common/settings/option_load_rule.h"

namespace jov::options {

struct LiteLongOptionRow {
    std::int32_t id;
    const wchar_t* valueName;  // null: never stored
    std::int32_t defaultValue;
    LoadRule rule;
    bool storedAsText;  // kept as the text "1" or "0"; any text but "0" reads as 1
};

struct LiteStringOptionRow {
    std::int32_t id;
    const wchar_t* valueName;
    const wchar_t* defaultValue;
};

std::span<const LiteLongOptionRow> LiteLongOptions();
std::span<const LiteStringOptionRow> LiteStringOptions();

}  // namespace jov::options
