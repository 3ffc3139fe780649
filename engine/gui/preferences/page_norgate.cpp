#include "engine/gui/preferences/page_norgate.h"

#include "engine/settings/global_options.h"

using jov::ui::CBCGPProp;

namespace {

constexpr std::int32_t kAdjustment = 196, kPadding = 234, kRecordCounts = 232, kDisconnect = 264;
constexpr std::int32_t kAltDaySource = 330, kUpdateTime = 380, kTimeZone = 381;
constexpr std::int32_t kWebSite = 981;
// The last refresh of each Norgate database (US, AU, World, US and AU indices, economic, forex,
// cash commodities, continuous futures, futures, AU warrants, AU ETOs, CA, CA indices): they
// share one refresh time.
constexpr std::int32_t kFirstLastUpdate = 382, kLastLastUpdate = 395;

constexpr const wchar_t* kSettings = L"Norgate Preference Settings";

}  // namespace

const CPreferencePageSource::Choices& CPreferencePageSourceNorgate::AdjustmentChoices() {
    static const Choices choices{{L"Splits", 0}, {L"Splits and Dividends", 1}, {L"None", 2}};
    return choices;
}

const CPreferencePageSource::Choices& CPreferencePageSourceNorgate::PaddingChoices() {
    static const Choices choices{{L"None", 0},
                                 {L"Market Days (excludes holidays and weekends", 1},
                                 {L"Week Days (excludes weekends)", 2},
                                 {L"All Calendar Days", 3}};
    return choices;
}

std::vector<CEnginePreferencePage::WebLink> CPreferencePageSourceNorgate::GetWebLinks() const {
    return {{L"<Goto Norgate>", kWebSite}, {L"<More on Norgate>", kWebSite}};
}

std::unique_ptr<CBCGPProp> CPreferencePageSourceNorgate::BuildCustomItem(const PreferenceRow& row) {
    switch (row.option) {
        case kAdjustment:
            return MakeChoiceItem(row, AdjustmentChoices(), true);
        case kPadding:
            return MakeChoiceItem(row, PaddingChoices(), true);
        case kAltDaySource:
            return MakeSourceItem(row, options_.GetRealtimeSourceList());
        case kUpdateTime:
            return MakeUpdateTimeItem(row);
        case kTimeZone:
            return MakeTimeZoneItem(row);
        default:
            return nullptr;
    }
}

void CPreferencePageSourceNorgate::LoadProperties() {
    using K = PreferenceKind;
    const SourceOptions source{L"Norgate", 0, 0, 0, kUpdateTime, kTimeZone, 0, 0, 0};
    std::vector<PreferenceRow> rows{
        {kSettings, L"Default Adjustment", K::Custom, kAdjustment,
         L"Choose the standard adjustment type (default is for splits only). Delete all loaded data and "
         L"restart jov "
         L"if changed."},
        {kSettings, L"Default Padding", K::Custom, kPadding,
         L"Choose the type of padding (default is no padding). Delete all loaded Norgate data and restart "
         L"jov if "
         L"changed."},
        {kSettings, L"Include RecordCount / Last Dates on load", K::YesNo, kRecordCounts,
         L"[default : No] No = Initialization will be a lot faster but the data for those fields will be "
         L"unavailable."},
        {L"Disable Connection", L"Disable NDU Connection", K::YesNo, kDisconnect,
         L"If Yes, jov will not connect with NDU if available. Should be No to use Norgate Data."},
        {L"Alternative Day Data", L"Alternative Day Source", K::Custom, kAltDaySource,
         L"Alternative day data source for historic 0 date calculations"},
    };
    Append(rows, UpdateTimeRows(source, L"Update Settimgs"));
    BuildRows(rows);
}

void CPreferencePageSourceNorgate::SaveProperties() {
    // The store corrects an adjustment or padding out of range at load; the registry still
    // holds it until the page writes the corrected value, which is a change like any other.
    bool changed = StoreChoiceCorrectingStored(kAdjustment, AdjustmentChoices(), 0);
    changed |= StoreChoiceCorrectingStored(kPadding, PaddingChoices(), 0);
    changed |= StoreLongs({kRecordCounts, kDisconnect});
    changed |= StoreText(kAltDaySource);
    changed |= StoreUpdateTime(kUpdateTime);
    changed |= StoreChoice(kTimeZone, TimeZoneChoices(), 0);
    if (!changed) return;
    std::vector<std::int32_t> lastUpdates;
    for (std::int32_t option = kFirstLastUpdate; option <= kLastLastUpdate; ++option)
        lastUpdates.push_back(option);
    ScheduleChanged(lastUpdates);
    if (actions_.promptRestart) actions_.promptRestart(true);
}
