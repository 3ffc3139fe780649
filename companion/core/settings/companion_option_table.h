#pragma once
// The companion's own settings: id, registry value name, default and load rule, one row per
// setting in the order the load reads them (the rows are in companion_option_table.cpp).

#include <cstdint>
#include <span>

#include "common/settings/option_load_rule.h"

namespace jov::companion {

// Ids of the companion's own settings (19 and 35 are the engine's ids of the same meaning).
namespace ids {
inline constexpr std::int32_t kDefaultSource = 19;
inline constexpr std::int32_t kDefaultHistoricSource = 35;
inline constexpr std::int32_t kDefaultTrailingStopAlert = 1000;
inline constexpr std::int32_t kHeaderCustomText1 = 1001;
inline constexpr std::int32_t kHeaderCustomValue1 = 1002;
inline constexpr std::int32_t kTrailingStopHistoricOnly = 1003;
inline constexpr std::int32_t kView0Columns = 1004;
inline constexpr std::int32_t kView0Widths = 1005;
inline constexpr std::int32_t kView1Columns = 1006;
inline constexpr std::int32_t kView1Widths = 1007;
inline constexpr std::int32_t kView2Columns = 1008;
inline constexpr std::int32_t kView2Widths = 1009;
inline constexpr std::int32_t kView3Columns = 1010;
inline constexpr std::int32_t kView3Widths = 1011;
inline constexpr std::int32_t kGridLineIntensity = 1013;
inline constexpr std::int32_t kHeaderCustomText2 = 1014;
inline constexpr std::int32_t kHeaderCustomValue2 = 1015;
}  // namespace ids

struct CompanionOptionRow {
    std::int32_t id;
    const wchar_t* valueName;
    bool isText;
    std::int32_t defaultNumber;   // whole numbers
    const wchar_t* defaultText;   // texts
    jov::options::LoadRule rule;  // whole numbers
};

std::span<const CompanionOptionRow> CompanionOptions();
// The row of an id, or null for an id that is no setting of the companion's own.
const CompanionOptionRow* FindCompanionOption(std::int32_t id);

}  // namespace jov::companion
