#include "engine/gui/preferences/page_jov2.h"

namespace {

constexpr std::int32_t kDaySource = 252, kFrequency = 257, kStoreDayData = 258, kRegularHoursOnly = 259;
constexpr std::int32_t kDataProviderWebSite = 938;

}  // namespace

std::int32_t CPreferencePageSourceJOV2::GetWebSiteOption() const { return kDataProviderWebSite; }

void CPreferencePageSourceJOV2::LoadProperties() {
    const SourceOptions source{L"JOV2", kDaySource, 0, kFrequency, 0, 0, kStoreDayData, 0, 0};
    std::vector<PreferenceRow> rows = OwnUpdateRows(source);
    rows.push_back({L"Day Data Preferences", L"Include Regular Trading Hours Data Only",
                    PreferenceKind::YesNo, kRegularHoursOnly,
                    L"[default : Yes] Yes = RTH, No = will also include pre / post market prices."});
    rows.push_back(DayDataRow(source));
    BuildRows(rows);
}

void CPreferencePageSourceJOV2::SaveProperties() {
    // The day source list is built at start: a switch needs a restart, asked before anything else
    // is written.
    if (StoreLong(kDaySource) && actions_.promptRestart) actions_.promptRestart(true);
    StoreLong(kRegularHoursOnly);
    StoreLong(kStoreDayData);
    StoreUpdateFrequency(kFrequency);
}
