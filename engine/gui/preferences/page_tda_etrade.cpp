#include "engine/gui/preferences/page_tda_etrade.h"

#include "engine/settings/global_options.h"
#include "engine/settings/option_ids.h"
#include "platform/ui/property_editors.h"

using jov::ui::CBCGPProp;
using jov::ui::PropValue;
using jov::ui::PropValueToDouble;
using jov::ui::PropValueToText;

namespace {

namespace ids = jov::options::ids;

// Both pages edit the TD Ameritrade snapshot intervals.
constexpr std::int32_t kFrequency = 273, kSnapFrequency = 279;

namespace tda {
constexpr std::int32_t kValidTill = 272, kReminder = 343, kConsumerKey = 284, kConsumerKeyPlain = 283;
constexpr std::int32_t kDaySource = 274, kHistoricSource = 275, kSnapSource = 278, kStreamSpeed = 276;
constexpr std::int32_t kApplyFilter = 198, kPriorTo = 194, kAfter = 193, kFilterBackfill = 195;
constexpr std::int32_t kStoreDayData = 173, kIntradayDays = 305, kFolder = 307;
constexpr int kQuoteSource = 9, kSnapQuoteSource = 12;
constexpr std::int32_t kDefaultSpeed = 2;
}  // namespace tda

namespace etrade {
constexpr std::int32_t kValidTill = 438, kDaySource = 281, kHistoricSource = 282, kAccountInfo = 443;
constexpr std::int32_t kStoreDayData = 210, kAccessToken = 433, kAccessSecret = 435;
}  // namespace etrade

const CEnginePreferencePage::Choices& StreamSpeeds() {
    static const CEnginePreferencePage::Choices choices{{L"500 ms", 0},
                                                        {L"750 ms", 1},
                                                        {L"1000 ms (default)", 2},
                                                        {L"1500 ms", 3},
                                                        {L"3000 ms", 4},
                                                        {L"5000 ms", 5},
                                                        {L"Snapshots (as per snapshot speed)", 6}};
    return choices;
}

const wchar_t* ClockFallback(std::int32_t option) { return option == tda::kPriorTo ? L"093000" : L"160000"; }

// The snapshot frequency rows both pages show.
std::vector<PreferenceRow> SnapshotRows(const wchar_t* group) {
    return {
        {group, L"Snapshot Update Frequency (minutes)", PreferenceKind::Number, kFrequency,
         L"Enter the frequency for the snapshot market updates", L"ddd", 1, 240},
        {group, L"TDA-SNAP Snapshot Update Frequency (minutes)", PreferenceKind::Number, kSnapFrequency,
         L"Enter the frequency for the additional TDA-SNAP snapshot market updates", L"ddd", 1, 240},
    };
}

}  // namespace

CString CPreferencePageSourceTDA::ConsumerKeyDisplay(const CString& key) {
    return key.GetLength() > 10 ? key.Left(5) + L"..." : key;
}

CString CPreferencePageSourceTDA::SignInText(bool) const {
    return ValidTill(Long(tda::kValidTill), L"%d %B %Y");
}

std::vector<CEnginePreferencePage::WebLink> CPreferencePageSourceTDA::GetWebLinks() const {
    return {{L"<Goto TD Ameritrade>", ids::kTdaWebSite},
            SignInLink(),
            {L"<Consumer Key Help>", ids::kTdaConsumerKeyHelp}};
}

std::unique_ptr<CBCGPProp> CPreferencePageSourceTDA::BuildCustomItem(const PreferenceRow& row) {
    using namespace tda;
    if (row.option == kConsumerKey) {
        keptKeyDisplay_ = ConsumerKeyDisplay(Text(kConsumerKeyPlain));
        return std::make_unique<CBCGPProp>(row.label, PropValue(keptKeyDisplay_), row.description);
    }
    if (row.option == kStreamSpeed) {
        auto item = MakeChoiceItem(row, StreamSpeeds(), true);
        const std::int32_t stored = Long(kStreamSpeed);
        if (stored < 0 || stored > 6) item->SetValue(PropValue(CString(L"1000 ms (default)")));
        return item;
    }
    if (row.option == kPriorTo || row.option == kAfter) {
        auto item = std::make_unique<jov::ui::CDurationProp>(
            row.label, UpdateTimeFromText(Text(row.option), ClockFallback(row.option)), row.description);
        item->SetHoursMinutesOnly(true);
        return item;
    }
    return CPreferencePageBroker::BuildCustomItem(row);
}

void CPreferencePageSourceTDA::LoadProperties() {
    using namespace tda;
    using K = PreferenceKind;
    constexpr const wchar_t* kFilter = L"Filter Data";
    const SourceOptions source{L"TDAmeritrade", kDaySource, kHistoricSource, 0, 0, 0, kStoreDayData,
                               kIntradayDays,   0};
    std::vector<PreferenceRow> rows = AccountRows(L"TDAmeritrade", L"TDA");
    Append(rows, {
                     {kAccountGroup, L"Show Login screen x days before expiry", K::Number, kReminder,
                      L"The TDA login screen will be shown x days (up to 14) before needing to be renewed as "
                      L"a reminder (0 = no "
                      L"reminder)",
                      L"ddddd", 0, 14},
                     {kAccountGroup, L"Use Personal Consumer Key", K::Custom, kConsumerKey,
                      L"Leave blank to use default, or enter your own valid TDAmeritrade Consumer Key. Click "
                      L"Consumer Key Help for "
                      L"more info."},
                 });
    for (PreferenceRow& row : UpdateRows(source))
        if (row.option == kDaySource || row.option == kHistoricSource) rows.push_back(std::move(row));
    rows.push_back(
        {kUpdateGroup, L"Enable Additional Snapshot Day Source", K::YesNo, kSnapSource,
         L"If enabled TDA-SNAP is available as a Day Source providing snapshot quotes in addition to the "
         L"stream (requires a TDAmeritrade account), if this option is changed you should close and restart "
         L"jov."});
    rows.push_back({kUpdateGroup, L"Real-time Stream Update Frequency", K::Custom, kStreamSpeed,
                    L"Choose the update speed for streaming data. Restart jov if changed."});
    Append(rows, SnapshotRows(kUpdateGroup));
    Append(rows,
           {
               {kFilter, L"Apply Filter", K::YesNo, kApplyFilter,
                L"If enabled data will be ignored for times specified (to remove pre/post market data)"},
               {kFilter, L"Ignore Trade Times prior to", K::Custom, kPriorTo,
                L"(HH:MM) Streaming data received before this time will be ignored (default: 09:30)"},
               {kFilter, L"Ignore Trade Times after", K::Custom, kAfter,
                L"(HH:MM) Streaming data received after this time will be ignored (default: 16:00)"},
               {kFilter, L"Apply FIlter to Backfill Data", K::YesNo, kFilterBackfill,
                L"If enabled will also remove above times from backfill data"},
           });
    rows.push_back(DayDataRow(source));
    rows.push_back(IntradayRows(source)[0]);
    PreferenceRow folder = FolderRow(kFolder);
    folder.group = kIntradayGroup;
    rows.push_back(folder);
    BuildRows(rows);
}

void CPreferencePageSourceTDA::StoreConsumerKey() {
    const CBCGPProp* item = Item(tda::kConsumerKey);
    if (!item) return;
    const CString typed = PropValueToText(item->GetValue());
    // The shortened display unchanged means the stored key stays as it is.
    if (typed == keptKeyDisplay_) return;
    const CString before = Text(tda::kConsumerKeyPlain);
    StoreTextValue(tda::kConsumerKey, typed);
    const CString after = Text(tda::kConsumerKeyPlain);
    if (after != before) options_.ClearTDACredentials();
    keptKeyDisplay_ = ConsumerKeyDisplay(after);
}

bool CPreferencePageSourceTDA::StoreClockTime(std::int32_t option) {
    const CBCGPProp* item = Item(option);
    if (!item) return false;
    // Hours and minutes only: the seconds are always "00".
    CString text = UpdateTimeToText(PropValueToDouble(item->GetValue()));
    if (text.GetLength() == 6) text = text.Left(4) + L"00";
    return StoreTextValue(option, text);
}

void CPreferencePageSourceTDA::SaveProperties() {
    using namespace tda;
    StoreLong(kStoreDayData);
    StoreConsumerKey();
    StoreClamped(kReminder, 0, 14);
    StoreLongs({kDaySource, kHistoricSource, kSnapSource});
    StoreSnapshotFrequency(kFrequency, kQuoteSource);
    StoreSnapshotFrequency(kSnapFrequency, kSnapQuoteSource);
    StoreChoice(kStreamSpeed, StreamSpeeds(), kDefaultSpeed);
    StoreLong(kApplyFilter);
    StoreClockTime(kAfter);
    StoreClockTime(kPriorTo);
    StoreLong(kFilterBackfill);
    if (TakeClear()) options_.ClearTDACredentials();
    StoreClamped(kIntradayDays, 0, 99999);
    StoreText(kFolder);
    UpdateSignInStatus();
}

CString CPreferencePageSourceETrade::SignInText(bool) const {
    return ValidTill(options_.GetDoubleOption(etrade::kValidTill), L"%d %B %Y %H:%M");
}

std::vector<CEnginePreferencePage::WebLink> CPreferencePageSourceETrade::GetWebLinks() const {
    return {{L"<Goto E*Trade>", ids::kETradeWebSite}, SignInLink()};
}

void CPreferencePageSourceETrade::LoadProperties() {
    using namespace etrade;
    const SourceOptions source{L"E*Trade", kDaySource, kHistoricSource, 0, 0, 0, kStoreDayData, 0, 0};
    std::vector<PreferenceRow> rows = AccountRows(L"E*Trade", L"E*Trade");
    for (PreferenceRow& row : UpdateRows(source))
        if (row.option == kDaySource || row.option == kHistoricSource) rows.push_back(std::move(row));
    Append(rows, SnapshotRows(kUpdateGroup));
    rows.push_back(AccountInfoRow(kAccountInfo));
    rows.push_back(DayDataRow(source));
    BuildRows(rows);
}

void CPreferencePageSourceETrade::SaveProperties() {
    using namespace etrade;
    bool changed = StoreLongs({kStoreDayData, kDaySource, kHistoricSource});
    // Only the streams hear of the TD Ameritrade intervals here; no quote set is emptied.
    changed |= StoreSnapshotFrequency(kFrequency);
    changed |= StoreSnapshotFrequency(kSnapFrequency);
    if (TakeClear()) {
        // Emptying the access token also forgets its dates in the store.
        StoreTextValue(kAccessToken, CString());
        StoreTextValue(kAccessSecret, CString());
    }
    changed |= StoreAccountInfo(kAccountInfo);
    if (changed && actions_.logHistoricUpdateTimes) actions_.logHistoricUpdateTimes();
    UpdateSignInStatus();
}
