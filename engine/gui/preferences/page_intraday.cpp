/*
 * Shows and saves the intraday settings, including four times of day kept as "HHMM" text but
 * edited as spans of days. Loading describes the rows, and custom rows become either choice lists
 * or hour-and-minute controls. Saving converts the spans back to text and asks for a restart at
 * most once, after the settings that need it have been stored.
 */
#include "engine/gui/preferences/page_intraday.h"

#include "engine/gui/preferences/source_page.h"

using jov::ui::CBCGPProp;
using jov::ui::PropValue;
using jov::ui::PropValueToDouble;

namespace {

constexpr std::int32_t kHistoricReference = 450, kMarketStart = 451, kMarketEnd = 452, kSaveDayCsv = 428;
constexpr std::int32_t kMinutes = 29, kRecords = 30, kCurrentDayOnly = 31, kSaveData = 32;
constexpr std::int32_t kSeconds = 189, kMinutesOrSeconds = 190, kReference = 239;

// Each label is paired with the number stored for it, so "15 seconds" is saved as 15, not as its
// position 1.
const CEnginePreferencePage::Choices kSecondChoices{
    {L"0 seconds", 0}, {L"15 seconds", 15}, {L"30 seconds", 30}};
const CEnginePreferencePage::Choices kUnitChoices{{L"Minutes", 0}, {L"Seconds", 1}};

// What a time option shows when its stored text is not four characters long.
const wchar_t* DefaultTime(std::int32_t option) {
    // The start and end of market hours have their own defaults; both time references fall through
    // to midnight.
    switch (option) {
        case kMarketStart:
            return L"0930";
        case kMarketEnd:
            return L"1559";
        default:
            return L"0000";
    }
}

}  // namespace

// Appends zero seconds to reuse the six-digit parser of the source pages. "0930" becomes "093000",
// a span of 9.5 / 24, about 0.396 days. A text of another length, such as "930" or an empty one,
// is replaced by the fallback first.
double CPreferencePageIntraDay::TimeFromText(const CString& text, const wchar_t* fallback) {
    const CString hoursMinutes = text.GetLength() == 4 ? text : CString(fallback);
    return CPreferencePageSource::UpdateTimeFromText(hoursMinutes + L"00");
}

// Keeps the first four of the "HHMMSS" digits, dropping the seconds: "093000" gives "0930". An
// empty text stays empty.
CString CPreferencePageIntraDay::TimeToText(double days) {
    return CPreferencePageSource::UpdateTimeToText(days).Left(4);
}

void CPreferencePageIntraDay::LoadProperties() {
    using K = PreferenceKind;
    constexpr const wchar_t* kHistoric = L"Historic Intraday Preferences";
    constexpr const wchar_t* kPrior = L"Intraday Preferences (prior redundant formulae)";
    BuildRows({
        {kHistoric, L"Time Reference", K::Custom, kHistoricReference,
         L"(HH:MM) Set reference time if intervals should be based on a specific time such as 9:30 (default: "
         L"00:00)"},
        {kHistoric, L"Market Hours Start time", K::Custom, kMarketStart,
         L"(HH:MM) Set the start time market hours. (default: 09:30) i.e. first minute of market time"},
        {kHistoric, L"Market Hours End time", K::Custom, kMarketEnd,
         L"(HH:MM) Set the end time for market hours. (default: 15:59), i.e. last minute of market time"},
        {kHistoric, L"Save Current Day CSV", K::YesNo, kSaveDayCsv,
         L"Store CSV (1 minute data) for current day on update"},
        {kPrior, L"Interval (minutes)", K::Number, kMinutes,
         L"Choose the intraday minute period setting. Selecting 0 will show data as it is retrieved. (valid "
         L"IB backfill "
         L"intervals are tick,1,2,5,15,30 and 60 minute) (Valid TDA backfill intervals are 1,5,10,15,30) "
         L"Restart jov if "
         L"changed.",
         L"ddd", 0, 240},
        {kPrior, L"Interval (seconds)", K::Custom, kSeconds,
         L"Choose the intraday second period setting. Selecting 0 will show data as it is retrieved. "
         L"(Backfill data "
         L"available from IB / IQFeed). Restart jov if changed."},
        {kPrior, L"Use Minutes or Seconds", K::Custom, kMinutesOrSeconds,
         L"Choose whether intraday uses the minute or seconds settings as above. Restart jov if changed."},
        {kPrior, L"No. of Records", K::Number, kRecords,
         L"Enter the number of records to maintain (up to 2000)", L"ddd", 100, 2000},
        {kPrior, L"Keep Current Day Only", K::YesNo, kCurrentDayOnly,
         L"Only keep intraday data for the current day"},
        {kPrior, L"Time Reference", K::Custom, kReference,
         L"(HH:MM) Set reference time for start of interval. Only needed if start time should be based on a "
         L"specific "
         L"time such as 9:30 (default: 00:00)"},
        {kPrior, L"Save Data", K::YesNo, kSaveData, L"Save data for later use"},
    });
}

std::unique_ptr<CBCGPProp> CPreferencePageIntraDay::BuildCustomItem(const PreferenceRow& row) {
    if (row.option == kSeconds) return MakeChoiceItem(row, kSecondChoices, true);
    if (row.option == kMinutesOrSeconds) {
        // The list is built from the stored number first and then corrected, because the choices
        // know only 0 and 1. A stored 5, for example, matches neither but is shown as seconds.
        auto item = MakeChoiceItem(row, kUnitChoices, true);
        // Any number but 0 means seconds.
        if (Long(row.option) != 0) item->SetValue(PropValue(CString(L"Seconds")));
        return item;
    }
    // The options left at this point are the four times of day. A new custom row of another sort
    // needs its own branch above, or it would get a time control.
    auto item = std::make_unique<jov::ui::CDurationProp>(
        row.label, TimeFromText(Text(row.option), DefaultTime(row.option)), row.description);
    item->SetHoursMinutesOnly(true);
    return item;
}

// Returns false, storing nothing, if the option has no control on the page; otherwise the result
// tells whether the text changed.
bool CPreferencePageIntraDay::StoreTime(std::int32_t option) {
    const CBCGPProp* item = Item(option);
    return item && StoreTextValue(option, TimeToText(PropValueToDouble(item->GetValue())));
}

void CPreferencePageIntraDay::SaveProperties() {
    // The intraday store reads these at start only.
    bool restart = StoreClamped(kMinutes, 0, 240);
    // Each |= runs its store whatever came before, so one early change doesn't keep later settings
    // from being saved.
    restart |= StoreClamped(kRecords, 100, 2000);
    restart |= StoreLongs({kCurrentDayOnly, kSaveData});
    restart |= StoreChoice(kSeconds, kSecondChoices, 0);
    restart |= StoreChoice(kMinutesOrSeconds, kUnitChoices, 0);
    restart |= StoreTime(kReference);
    restart |= StoreTime(kHistoricReference);
    // The callback may be unset, so it is tested before the call. The market hours and the day CSV
    // are stored after it and never cause the prompt.
    if (restart && actions_.promptRestart) actions_.promptRestart(true);
    StoreTime(kMarketStart);
    StoreTime(kMarketEnd);
    StoreLong(kSaveDayCsv);
}
