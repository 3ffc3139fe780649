/*
 * Lays out the InteractiveBrokers settings and writes them back in two sets. Loading gathers this
 * page's own rows and those shared by data source pages into one list and builds it in a single
 * pass, with the daily update time and time zone getting special controls. Saving first stores the
 * settings whose change reschedules the daily update, then the ones that don't affect it.
 */
#include "engine/gui/preferences/page_ib.h"

using jov::ui::CBCGPProp;

namespace {

constexpr std::int32_t kEasternTime = 72, kBackfillRth = 68, kHistoricRth = 243, kIgnorePreMarket = 186;
constexpr std::int32_t kIgnoreAfterHours = 73, kKeepGreeks = 188, kPort = 129, kUpdateTime = 144,
                       kTimeZone = 145;
constexpr std::int32_t kYears = 309, kStoreDayData = 174, kIntradayDays = 304, kFolder = 306,
                       kKeepRawData = 338;
constexpr std::int32_t kLastUpdate = 147;
constexpr std::int32_t kWebSite = 992, kMoreWebSite = 993;

}  // namespace

std::vector<CEnginePreferencePage::WebLink> CPreferencePageSourceIB::GetWebLinks() const {
    return {{L"<Goto InteractiveBrokers>", kWebSite}, {L"<More on InteractiveBrokers>", kMoreWebSite}};
}

// Only the two options handled here have a special control; null is returned for the rest.
std::unique_ptr<CBCGPProp> CPreferencePageSourceIB::BuildCustomItem(const PreferenceRow& row) {
    if (row.option == kUpdateTime) return MakeUpdateTimeItem(row);
    if (row.option == kTimeZone) return MakeTimeZoneItem(row);
    return nullptr;
}

void CPreferencePageSourceIB::LoadProperties() {
    using K = PreferenceKind;
    constexpr const wchar_t* kPreferences = L"InteractiveBrokers Preferences";
    const SourceOptions source{
        L"InteractiveBrokers", 0, 0, 0, kUpdateTime, kTimeZone, kStoreDayData, kIntradayDays, kKeepRawData};
    std::vector<PreferenceRow> rows{
        {kPreferences, L"Return Times in Eastern Time", K::YesNo, kEasternTime,
         L"Data retrieved will be Shown in local or US Eastern Time"},
        {kPreferences, L"Intraday Backfill only contains RTH", K::YesNo, kBackfillRth,
         L"(Default = No) Backfill data will include all data or return only Regular Trading Hours"},
        {kPreferences, L"Historic Data only contains RTH", K::YesNo, kHistoricRth,
         L"(Default = Yes) Historic data include all data or return only Regular Trading Hours"},
    };
    // Rows are shown in the order they are appended, so the shared blocks are placed between this
    // page's own rows rather than collected at the end.
    Append(rows, MarketHoursRows(kPreferences, kIgnorePreMarket, kIgnoreAfterHours));
    Append(rows, {
                     {kPreferences, L"Keep last Greeks", K::YesNo, kKeepGreeks,
                      L"If enabled, the current value will not be replaced by -999 when values are not "
                      L"available from IB."},
                     {kPreferences, L"Port", K::Number, kPort,
                      L"Enter the port to use to connect with IB, via TWS the default is 7496, or via the IB "
                      L"Gateway (default 4001",
                      L"dddd"},
                 });
    Append(rows, UpdateTimeRows(source, kPreferences));
    rows.push_back(
        {kPreferences, L"Maximum No. of Years for Historic Requests", K::Number, kYears,
         L"Limit historic requests to X years. (min 1, max 30, default 5, reduce if hitting IB restrictions)",
         L"ddd", 1, 30});
    rows.push_back(DayDataRow(source));
    Append(rows, IntradayRows(source, kFolder));
    // The controls exist only after this call, which is why the port can be looked up and adjusted
    // only below it.
    BuildRows(rows);
    // The port is typed only: no spin buttons.
    if (CBCGPProp* port = Item(kPort)) port->EnableSpinControl(false, 0, 0);
}

void CPreferencePageSourceIB::SaveProperties() {
    // Collects whether any schedule-related value changed. The |= lines below always run their
    // store, so the time and the zone are saved even if a flag has already changed.
    bool schedule = StoreLongs({kStoreDayData, kKeepGreeks, kEasternTime, kBackfillRth, kHistoricRth,
                                kIgnoreAfterHours, kIgnorePreMarket, kPort});
    schedule |= StoreUpdateTime(kUpdateTime);
    schedule |= StoreChoice(kTimeZone, TimeZoneChoices(), 0);
    // Called once, after the new time and zone are stored, however many values changed.
    if (schedule) ScheduleChanged(kLastUpdate);
    // Results from here on are ignored, so these settings don't reschedule anything. The limits 1
    // and 30 repeat those of the row in LoadProperties, so change both together.
    StoreClamped(kYears, 1, 30);
    StoreClamped(kIntradayDays, 0, 99999);
    StoreText(kFolder);
    StoreLong(kKeepRawData);
}
