/*
 * Shows and saves the IQFeed settings, among them an hour range that limits intraday backfill.
 * Loading joins this page's rows with the blocks shared by source pages and builds them together;
 * the update time, time zone and both backfill times get their controls through the custom hook.
 * Saving sorts changes by consequence: some reschedule the daily update, the retention of intraday
 * days asks for a restart, and the rest are just stored.
 */
#include "engine/gui/preferences/page_iqfeed.h"

using jov::ui::CBCGPProp;
using jov::ui::PropValueToDouble;

namespace {

constexpr std::int32_t kIncludeOddLots = 168, kTradesOnly = 169, kIgnorePreMarket = 192,
                       kIgnoreAfterHours = 191;
constexpr std::int32_t kUpdateTime = 142, kTimeZone = 143, kLastUpdate = 146, kStoreDayData = 171;
constexpr std::int32_t kIntradayDays = 302, kFolder = 301, kKeepRawData = 339;
constexpr std::int32_t kLimitBackfill = 108, kBackfillStart = 109, kBackfillEnd = 110;
constexpr std::int32_t kWebSite = 990, kMoreWebSite = 991;

constexpr const wchar_t* kSettings = L"IQFeed Preference Settings";
constexpr const wchar_t* kBackfill = L"Intraday Backfill Settings (old formulae / pre historic intraday)";

}  // namespace

std::vector<CEnginePreferencePage::WebLink> CPreferencePageSourceIQFeed::GetWebLinks() const {
    return {{L"<Goto IQFeed>", kWebSite}, {L"<More on IQFeed>", kMoreWebSite}};
}

// Converts an edited span to the six-digit text stored for a backfill limit, with seconds set to
// zero: 09:45 gives "094500". Two values are moved to the full market hour: 09:29 is stored as
// "093000" and 15:59 as "160000", so neither comes back as typed when the page is next loaded.
CString CPreferencePageSourceIQFeed::BackfillTimeToText(double days) {
    const CString hoursMinutes = UpdateTimeToText(days).Left(4);
    // Must come before the "00" is appended, or an empty time would be stored as the two
    // characters "00".
    if (hoursMinutes.IsEmpty()) return hoursMinutes;
    if (hoursMinutes == L"0929") return L"093000";
    if (hoursMinutes == L"1559") return L"160000";
    return hoursMinutes + L"00";
}

std::unique_ptr<CBCGPProp> CPreferencePageSourceIQFeed::BuildCustomItem(const PreferenceRow& row) {
    switch (row.option) {
        case kUpdateTime:
            return MakeUpdateTimeItem(row);
        case kTimeZone:
            return MakeTimeZoneItem(row);
        case kBackfillStart:
        case kBackfillEnd: {
            // Start and end share one branch and differ only in the time passed along, 09:30 or
            // 16:00, matching the defaults named in their descriptions.
            auto item = MakeUpdateTimeItem(row, row.option == kBackfillStart ? L"093000" : L"160000");
            // The cast is unchecked and relies on MakeUpdateTimeItem creating a CDurationProp. If
            // that ever returns another control type, this line has to change with it.
            static_cast<jov::ui::CDurationProp&>(*item).SetHoursMinutesOnly(true);
            return item;
        }
        default:
            return nullptr;
    }
}

void CPreferencePageSourceIQFeed::LoadProperties() {
    using K = PreferenceKind;
    const SourceOptions source{L"IQFeed",     0,           0, 0, kUpdateTime, kTimeZone, kStoreDayData,
                               kIntradayDays, kKeepRawData};
    std::vector<PreferenceRow> rows{
        {kSettings, L"Include Odd-lot Trades in last price", K::YesNo, kIncludeOddLots,
         L"Include all non-last qualifying prices in jovPrice and intraday (always available via "
         L"jovLastPriceInclNonQualifying"},
        {kSettings, L"Only Update intraday (jovintra...) on new trades", K::YesNo, kTradesOnly,
         L"Additional intraday rows will not be created for bid / ask changes."},
    };
    Append(rows, MarketHoursRows(kSettings, kIgnorePreMarket, kIgnoreAfterHours));
    Append(rows, UpdateTimeRows(source, kSettings));
    rows.push_back(DayDataRow(source));
    Append(rows, IntradayRows(source, kFolder));
    Append(rows, {
                     {kBackfill, L"Limit Intraday backfill data to below hours", K::YesNo, kLimitBackfill,
                      L"Enable limiting of backfill data requests to specific time range, e.g. to exclude "
                      L"afterhours trades "
                      L"(default: No)"},
                     {kBackfill, L"Start time", K::Custom, kBackfillStart,
                      L"(HH:MM) Set start time for backfill data range. (default: 09:30)"},
                     {kBackfill, L"End time", K::Custom, kBackfillEnd,
                      L"(HH:MM) Set end time for backfill data range. (default: 16:00)"},
                 });
    BuildRows(rows);
}

// Does nothing and reports no change when the option has no control.
bool CPreferencePageSourceIQFeed::StoreBackfillTime(std::int32_t option) {
    const CBCGPProp* item = Item(option);
    return item && StoreTextValue(option, BackfillTimeToText(PropValueToDouble(item->GetValue())));
}

void CPreferencePageSourceIQFeed::SaveProperties() {
    bool schedule = StoreLongs({kStoreDayData, kIncludeOddLots, kTradesOnly, kLimitBackfill});
    // The backfill limits count towards the schedule as well, so editing either one triggers
    // ScheduleChanged below. All stores run, since |= doesn't stop early.
    schedule |= StoreBackfillTime(kBackfillStart);
    schedule |= StoreBackfillTime(kBackfillEnd);
    schedule |= StoreUpdateTime(kUpdateTime);
    schedule |= StoreChoice(kTimeZone, TimeZoneChoices(), 0);
    if (schedule) ScheduleChanged(kLastUpdate);
    // The result is dropped on purpose of order: these flags are saved after the schedule check
    // and don't influence it.
    StoreLongs({kIgnoreAfterHours, kIgnorePreMarket});
    // The store stands on the left of && so that it always runs; the prompt follows only if the
    // value changed and a callback is set.
    if (StoreClamped(kIntradayDays, 0, 99999) && actions_.promptRestart) actions_.promptRestart(true);
    StoreText(kFolder);
    StoreLong(kKeepRawData);
}
