#include "engine/gui/preferences/page_yahoo.h"

#include "engine/settings/global_options.h"

using jov::ui::CBCGPProp;

namespace {

constexpr std::int32_t kHistoricSource = 277, kUpdateTime = 375, kTimeZone = 376, kAltDaySource = 378;
constexpr std::int32_t kLastUpdate = 377;
constexpr std::int32_t kAdjustClose = 200, kAdjustOpenLowHigh = 201, kIgnoreZeroVolume = 244;
constexpr std::int32_t kWebSite = 967;

}  // namespace

std::int32_t CPreferencePageSourceYahoo::GetWebSiteOption() const { return kWebSite; }

std::unique_ptr<CBCGPProp> CPreferencePageSourceYahoo::BuildCustomItem(const PreferenceRow& row) {
    switch (row.option) {
        case kUpdateTime:
            return MakeUpdateTimeItem(row);
        case kTimeZone:
            return MakeTimeZoneItem(row);
        case kAltDaySource:
            return MakeSourceItem(row, options_.GetRealtimeSourceList());
        default:
            return nullptr;
    }
}

void CPreferencePageSourceYahoo::LoadProperties() {
    using K = PreferenceKind;
    constexpr const wchar_t* kHistoric = L"Historic Preferences";
    // Yahoo is no day source and has no snapshot frequency: those update rows are left out.
    const SourceOptions source{L"Yahoo", 0, kHistoricSource, 0, kUpdateTime, kTimeZone, 0, 0, 0};
    std::vector<PreferenceRow> rows;
    for (PreferenceRow& row : UpdateRows(source))
        if (row.option != 0) rows.push_back(std::move(row));
    const std::vector<PreferenceRow> more{
        {kUpdateGroup, L"Alternative Day Source", K::Custom, kAltDaySource,
         L"Alternative day data source for historic 0 date calculations"},
        {kHistoric, L"jovhClose Adjusted For Splits and Dividends", K::YesNo, kAdjustClose,
         L"[default : No] No = Split adjusted, Yes = split and dividend adjusted close). (original values "
         L"remain "
         L"available via jovhUnadjustedClose and jovhAdjustedClose). All data should be re-retrieved if this "
         L"setting "
         L"is changed."},
        {kHistoric, L"Adjust Open/Low/High for Dividends", K::YesNo, kAdjustOpenLowHigh,
         L"[default : no] If yes, the open, low and high will be adjusted by the difference between the "
         L"unadjusted "
         L"and adjusted close, i.e. by the dividend adjustment."},
        {kHistoric, L"Ignore Dates with 0 volume", K::YesNo, kIgnoreZeroVolume,
         L"[default : no] If yes, dates having 0 volume will be excluded. For certain markets Yahoo includes "
         L"data for "
         L"weekends or holiday which can be identified and removed as they have 0 volume."},
    };
    rows.insert(rows.end(), more.begin(), more.end());
    BuildRows(rows);
}

void CPreferencePageSourceYahoo::SaveProperties() {
    // Stored prices depend on these: they are fetched again after a restart.
    const bool restart = StoreLongs({kAdjustClose, kAdjustOpenLowHigh, kIgnoreZeroVolume});
    bool schedule = restart;
    schedule |= StoreLong(kHistoricSource);
    schedule |= StoreUpdateTime(kUpdateTime);
    schedule |= StoreText(kAltDaySource);
    schedule |= StoreChoice(kTimeZone, TimeZoneChoices(), 0);
    if (schedule) ScheduleChanged(kLastUpdate);
    if (restart && actions_.promptRestart) actions_.promptRestart(true);
}
