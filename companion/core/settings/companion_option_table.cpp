// The companion's own settings, all under the companion's key: whole numbers are 4-byte binary
// values, texts strings.

#include "companion/core/settings/companion_option_table.h"

namespace jov::companion {

using jov::options::AsStored;
using jov::options::Clamp;
using jov::options::NonZeroOn;

namespace {

// Fills the text half of the row with null, so defaultText may be read only when isText is set.
constexpr CompanionOptionRow Number(std::int32_t id, const wchar_t* valueName, std::int32_t dflt,
                                    jov::options::LoadRule rule) {
    return {id, valueName, false, dflt, nullptr, rule};
}
// The rule is just a filler here: the load applies rules to whole numbers and takes texts as they
// are read.
constexpr CompanionOptionRow Text(std::int32_t id, const wchar_t* valueName, const wchar_t* dflt) {
    return {id, valueName, true, 0, dflt, AsStored()};
}

// Each id may appear once, since the lookup stops at the first match. The options object makes its
// holders from these rows, so a new setting needs a row here before it can be read or set.
const CompanionOptionRow kCompanionOptions[] = {
    Number(ids::kDefaultTrailingStopAlert, L"DEFAULT_TS_ALERT", 25, AsStored()),
    Number(ids::kTrailingStopHistoricOnly, L"TS_HISTONLY", 0, NonZeroOn()),
    Text(ids::kDefaultSource, L"DEF_DATASOURCE", L"YAHOO"),
    Text(ids::kDefaultHistoricSource, L"DEF_HIST_DATASOURCE", L"YAHOO"),
    Text(ids::kHeaderCustomText1, L"HEADER_CUSTOMTEXT1", L""),
    Text(ids::kHeaderCustomValue1, L"HEADER_CUSTOMVALUE1", L""),
    Text(ids::kHeaderCustomText2, L"HEADER_CUSTOMTEXT2", L""),
    Text(ids::kHeaderCustomValue2, L"HEADER_CUSTOMVALUE2", L""),
    Number(ids::kGridLineIntensity, L"GRIDLINEINTENSITYCOMPANION", 10, Clamp(0, 100)),
    Text(ids::kView0Columns, L"View0_Columns", L""),
    Text(ids::kView0Widths, L"View0_Widths", L""),
    Text(ids::kView1Columns, L"View1_Columns", L""),
    Text(ids::kView1Widths, L"View1_Widths", L""),
    Text(ids::kView2Columns, L"View2_Columns", L""),
    Text(ids::kView2Widths, L"View2_Widths", L""),
    Text(ids::kView3Columns, L"View3_Columns", L""),
    Text(ids::kView3Widths, L"View3_Widths", L""),
};

}  // namespace

// The span points at a static array and stays valid for the whole run.
std::span<const CompanionOptionRow> CompanionOptions() { return kCompanionOptions; }

const CompanionOptionRow* FindCompanionOption(std::int32_t id) {
    for (const CompanionOptionRow& row : kCompanionOptions)
        if (row.id == id) return &row;
    // The setters use the result unchecked, which holds because they first find a holder made for
    // the same id.
    return nullptr;
}

}  // namespace jov::companion
