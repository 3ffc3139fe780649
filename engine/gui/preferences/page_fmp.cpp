#include "engine/gui/preferences/page_fmp.h"

using jov::ui::CBCGPProp;

namespace {

constexpr std::int32_t kToken = 261, kPlan = 348, kDaySource = 310, kHistoricSource = 311, kFrequency = 313;
constexpr std::int32_t kUpdateTime = 344, kTimeZone = 345, kFolder = 314, kAdjustment = 315;
constexpr std::int32_t kBulkEarnings = 323, kBulkInsiders = 324, kHistoricBulk = 318, kDividendsBulk = 319;
constexpr std::int32_t kSplitsBulk = 347, kEarliestYear = 322, kBidAsk = 445, kOnDemand = 374;
constexpr std::int32_t kStoreDayData = 312, kIntradayDays = 317, kKeepRawData = 341, kLastUpdate = 346;
constexpr std::int32_t kWebSite = 966;

constexpr const wchar_t* kAccount = L"Account Information";
constexpr const wchar_t* kPreferences = L"Preferences";
constexpr const wchar_t* kSnapshot = L"Snapshot Data Request Settings";
constexpr const wchar_t* kHistoric = L"Historic Data Request Settings";

const CPreferencePageSource::Choices kPlans{{L"Starter (300 requests / minute)", 1},
                                            {L"Premium (750 requests / minute)", 2},
                                            {L"Ultimate (3000 requests / minute)", 3}};
const CPreferencePageSource::Choices kAdjustments{{L"Splits", 0}, {L"Splits and Dividends", 1}};

// The per-symbol data kinds: label, option and the text after "Request ".
struct DataKind {
    const wchar_t* label;
    std::int32_t option;
    const wchar_t* description;
};
const DataKind kDataKinds[] = {
    {L"Process Dividends", 320, L"Request Dividends"},
    {L"Process Splits", 321, L"Request Splits"},
    {L"Process Historic MarketCap", 459, L"Request Historic MarketCap"},
    {L"Process Balance Sheet (Quarterly)", 349, L"Request  Balance Sheet (Quarterly)"},
    {L"Process Balance Sheet (Yearly)", 350, L"Request Balance Sheet (Yearly)"},
    {L"Process Income Statement (Quarterly)", 351, L"Request Income Statement (Quarterly)"},
    {L"Process Income Statement (Yearly)", 352, L"Request Income Statement (Yearly)"},
    {L"Process Cash Flow (Quarterly)", 353, L"Request Cash Flow (Quarterly)"},
    {L"Process Cash Flow (Yearly)", 354, L"Request Cash Flow (Yearly)"},
    {L"Process Insider Transactions", 355, L"Request Insider Transactions"},
    {L"Process Earnings", 373, L"Request Earnings"},
    {L"Process Estimates", 356, L"Request Estimates"},
    {L"Process Targets", 357, L"Request Targets"},
    {L"Process Ratings", 358, L"Request Ratings"},
    {L"Process Key Metrics (Quarterly)", 359, L"Request Key Metrics (Quarterly)"},
    {L"Process Key Metrics (Yearly)", 360, L"Request Key Metrics (Yearly)"},
    {L"Process Key Metrics (TTM)", 361, L"Request Key Metrics (TTM)"},
    {L"Process Ratios (Quarterly)", 362, L"Request Ratios (Quarterly)"},
    {L"Process Ratios (Yearly)", 363, L"Request Ratios (Yearly)"},
    {L"Process Ratios (TTM)", 364, L"Request Ratios (TTM)"},
    {L"Process Growth Balance Sheet (Quarterly)", 365, L"Request Growth Balance Sheet (Quarterly)"},
    {L"Process Growth Balance Sheet (Yearly)", 366, L"Request Growth Balance Sheet (Yearly)"},
    {L"Process Growth Income Statement (Quarterly)", 367, L"Request Growth Income Statement (Quarterly)"},
    {L"Process Growth Income Statement (Yearly)", 368, L"Request Growth Income Statement (Yearly)"},
    {L"Process Growth Cash FLow (Quarterly)", 369, L"Request Growth Cash FLow (Quarterly)"},
    {L"Process Growth Cash FLow (Yearly)", 370, L"Request Growth Cash FLow (Yearly)"},
    {L"Process Growth Financials (Quarterly)", 371, L"Request Growth Financials (Quarterly)"},
    {L"Process Growth Financials (Yearly)", 372, L"Request Growth Financials (Yearly)"},
};

}  // namespace

std::int32_t CPreferencePageSourceFMP::GetWebSiteOption() const { return kWebSite; }

std::unique_ptr<CBCGPProp> CPreferencePageSourceFMP::BuildCustomItem(const PreferenceRow& row) {
    switch (row.option) {
        case kPlan:
            return MakeChoiceItem(row, kPlans, true);
        case kUpdateTime:
            return MakeUpdateTimeItem(row);
        case kTimeZone:
            return MakeTimeZoneItem(row);
        case kAdjustment:
            return MakeChoiceItem(row, kAdjustments, true);
        default:
            return nullptr;
    }
}

void CPreferencePageSourceFMP::LoadProperties() {
    using K = PreferenceKind;
    const SourceOptions source{L"FinancialModelingPrep",
                               kDaySource,
                               kHistoricSource,
                               kFrequency,
                               kUpdateTime,
                               kTimeZone,
                               kStoreDayData,
                               kIntradayDays,
                               kKeepRawData};
    std::vector<PreferenceRow> rows{
        {kAccount, L"Token (API Key)", K::Masked, kToken, L"Enter Token (API Key) supplied by FMP"},
        {kAccount, L"Set Subscription For Optimized Processing", K::Custom, kPlan,
         L"Allows jov to adapt requests to avoid API limits. In addition, for fastest processing, all "
         L"unneeded data "
         L"below should be set to No under 'Data Request Settings', especially if using Starter.\nIf using "
         L"Basic or "
         L"Build choose Starter. If using Enterprise choose Ultimate."},
    };
    for (PreferenceRow& row : UpdateRows(source)) rows.push_back(std::move(row));
    const std::vector<PreferenceRow> preferences{
        FolderRow(kFolder),
        {kPreferences, L"Default Adjustment", K::Custom, kAdjustment,
         L"Choose the type of adjustment (default is for splits only). Delete all loaded  data and restart "
         L"jov if "
         L"changed. "},
        {kPreferences, L"Process Bulk Earnings", K::YesNo, kBulkEarnings,
         L"Bulk request earnings data for all symbols"},
        {kPreferences, L"Process Bulk Insider Transactions", K::YesNo, kBulkInsiders,
         L"Bulk request insider transactions for all symbols"},
        {kPreferences, L"Process Bulk Historic", K::YesNo, kHistoricBulk,
         L"Request Historic Bulk data as needed."},
        {kPreferences, L"Process Bulk Dividends", K::YesNo, kDividendsBulk,
         L"Request Historic and Upcoming Dividend Bulk data."},
        {kPreferences, L"Process Bulk Splits", K::YesNo, kSplitsBulk,
         L"Request Historic and Upcoming Split Bulk data."},
        {kPreferences, L"Earliest Year for Bulk Requests", K::Number, kEarliestYear,
         L"Enter the earliest year to retrieve for historic bulk requests (earliest 1960, default = 2015",
         L"dddd", 1960, 2050},
        {kSnapshot, L"Request Bid / Ask Data", K::YesNo, kBidAsk,
         L"If enabled Bid / Ask data will also be available (requires an additional request)"},
        {kHistoric, L"Enable On Demand Processing", K::YesNo, kOnDemand,
         L"If enabled and a related formula is used, data will be requested for the symbol even if No is set "
         L"below"},
    };
    rows.insert(rows.end(), preferences.begin(), preferences.end());
    for (const DataKind& kind : kDataKinds)
        rows.push_back({kHistoric, kind.label, K::YesNo, kind.option, kind.description});
    rows.push_back(DayDataRow(source));
    for (PreferenceRow& row : IntradayRows(source)) rows.push_back(std::move(row));
    BuildRows(rows);
}

void CPreferencePageSourceFMP::SaveProperties() {
    bool schedule = false;
    schedule |= StoreText(kToken);
    schedule |= StoreChoice(kPlan, kPlans, 1);
    schedule |= StoreLongs({kDaySource, kHistoricSource});
    schedule |= StoreText(kFolder);
    schedule |= StoreChoice(kAdjustment, kAdjustments, 0);
    schedule |= StoreUpdateTime(kUpdateTime);
    schedule |= StoreChoice(kTimeZone, TimeZoneChoices(), 0);
    if (schedule) ScheduleChanged(kLastUpdate);

    // Bid and ask come with the next snapshot: no restart needed.
    StoreLong(kBidAsk);
    bool restart = schedule;
    restart |=
        StoreLongs({kBulkEarnings, kBulkInsiders, kHistoricBulk, kDividendsBulk, kSplitsBulk, kEarliestYear});
    restart |= StoreClamped(kIntradayDays, 0, 99999);
    // The apply order of the data kinds: on-demand first, then the kinds with market cap before splits.
    for (std::int32_t option : {374, 320, 459, 321, 349, 350, 351, 352, 353, 354, 355, 373, 356, 357, 358,
                                359, 360, 361, 362, 363, 364, 365, 366, 367, 368, 369, 370, 371, 372})
        restart |= StoreLong(option);
    if (restart && actions_.promptRestart) actions_.promptRestart(true);

    StoreLongs({kStoreDayData, kKeepRawData});
    StoreUpdateFrequency(kFrequency);
}
