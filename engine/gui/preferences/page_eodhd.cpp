#include "engine/gui/preferences/page_eodhd.h"

#include <algorithm>

#include "engine/providers/eodhd/eodhd_request_catalog.h"
#include "engine/settings/global_options.h"

using jov::ui::CBCGPProp;
using jov::ui::PropValue;

namespace {

constexpr std::int32_t kToken = 260, kDaySource = 250, kHistoricSource = 251, kFrequency = 254;
constexpr std::int32_t kUpdateTime = 293, kTimeZone = 294, kAltDaySource = 329, kFolder = 289;
constexpr std::int32_t kAdjustment = 288, kEarnings = 285, kInsiders = 308, kFundamentals = 292;
constexpr std::int32_t kOptions = 290, kMarketCap = 458, kDividends = 286, kSplits = 287;
constexpr std::int32_t kHistoricBulk = 296, kDividendsBulk = 297, kDividendPeriods = 298;
constexpr std::int32_t kStoreDayData = 255, kIntradayDays = 303, kKeepRawData = 340;
constexpr std::int32_t kLastUpdate = 295;
constexpr std::int32_t kWebSite = 965;

constexpr const wchar_t* kAccount = L"Account Information";
constexpr const wchar_t* kPreferences = L"Preferences";
constexpr const wchar_t* kMarkets = L"Markets Enabled";

const CPreferencePageSource::Choices kAdjustments{
    {L"Splits", 0}, {L"None", 2}, {L"Adjust Unadjusted (Splits and Dividends)", 3}};

}  // namespace

const std::array<CPreferencePageSourceEODHD::Exchange, 78> CPreferencePageSourceEODHD::kExchanges{{
    {10001, L"US"},  {10068, L"INDX"},   {10071, L"FOREX"}, {10062, L"MONEY"}, {10069, L"CC"},
    {10050, L"AU"},  {10002, L"LSE"},    {10003, L"V"},     {10004, L"TO"},    {10005, L"BE"},
    {10006, L"F"},   {10007, L"STU"},    {10008, L"XETRA"}, {10009, L"HA"},    {10010, L"HM"},
    {10011, L"MU"},  {10012, L"DU"},     {10013, L"MI"},    {10014, L"VI"},    {10015, L"LU"},
    {10016, L"PA"},  {10017, L"BR"},     {10018, L"AS"},    {10019, L"LS"},    {10020, L"VX"},
    {10021, L"SW"},  {10022, L"MC"},     {10023, L"VS"},    {10024, L"RG"},    {10025, L"ST"},
    {10026, L"OL"},  {10027, L"IR"},     {10028, L"CO"},    {10029, L"HE"},    {10030, L"IC"},
    {10031, L"NFN"}, {10032, L"NB"},     {10033, L"TA"},    {10034, L"HK"},    {10035, L"KO"},
    {10036, L"KQ"},  {10037, L"BUD"},    {10038, L"WAR"},   {10039, L"PSE"},   {10040, L"SG"},
    {10041, L"BSE"}, {10042, L"KAR"},    {10043, L"SR"},    {10044, L"SN"},    {10045, L"JSE"},
    {10046, L"BK"},  {10047, L"NSE"},    {10048, L"SHE"},   {10049, L"SHG"},   {10051, L"JK"},
    {10052, L"AT"},  {10053, L"VN"},     {10054, L"KLSE"},  {10055, L"BA"},    {10056, L"SA"},
    {10057, L"MX"},  {10058, L"IL"},     {10059, L"ZSE"},   {10060, L"ETLX"},  {10061, L"GBOND"},
    {10063, L"LIM"}, {10064, L"EUFUND"}, {10065, L"TW"},    {10066, L"BOND"},  {10067, L"IS"},
    {10072, L"MCX"}, {10073, L"TWO"},    {10074, L"NEO"},   {10075, L"TL"},    {10076, L"RO"},
    {10077, L"CM"},  {10078, L"EUBOND"}, {10079, L"PR"},
}};

std::int32_t CPreferencePageSourceEODHD::GetWebSiteOption() const { return kWebSite; }

std::unique_ptr<CBCGPProp> CPreferencePageSourceEODHD::BuildCustomItem(const PreferenceRow& row) {
    switch (row.option) {
        case kUpdateTime:
            return MakeUpdateTimeItem(row);
        case kTimeZone:
            return MakeTimeZoneItem(row);
        case kAdjustment:
            return MakeChoiceItem(row, kAdjustments, true);
        case kAltDaySource:
            return MakeSourceItem(row, options_.GetRealtimeSourceList());
        default:
            return nullptr;
    }
}

void CPreferencePageSourceEODHD::LoadProperties() {
    using K = PreferenceKind;
    constexpr const wchar_t* kBulkText = L"Bulk request earnings data for all symbols (low message count";
    const SourceOptions source{L"EODHistoricalData", kDaySource,    kHistoricSource,
                               kFrequency,           kUpdateTime,   kTimeZone,
                               kStoreDayData,        kIntradayDays, kKeepRawData};
    std::vector<PreferenceRow> rows{
        {kAccount, L"Token", K::Masked, kToken, L"Enter Token supplied by EODHistoricalData"}};
    for (PreferenceRow& row : UpdateRows(source)) rows.push_back(std::move(row));
    const std::vector<PreferenceRow> preferences{
        {kUpdateGroup, L"Alternative Day Source", K::Custom, kAltDaySource,
         L"Alternative day data source for historic 0 date calculations"},
        FolderRow(kFolder),
        {kPreferences, L"Default Adjustment", K::Custom, kAdjustment,
         L"Choose the type of adjustment (default is for splits only). Delete all loaded  data and restart "
         L"jov if "
         L"changed. Note 'Adjust Unadjusted' may be used with a basic EOD subscription to retrieve adjusted "
         L"OHLC data "
         L"derived from the adjusted close"},
        {kPreferences, L"Process Bulk Earnings", K::YesNo, kEarnings, kBulkText},
        {kPreferences, L"Process Bulk Insider Transactions", K::YesNo, kInsiders,
         L"Bulk request insider transactions for all symbols (low message count"},
        {kPreferences, L"Process Fundamentals", K::YesNo, kFundamentals,
         L"Request fundamental data when a symbol is processed."},
        {kPreferences, L"Process Options", K::YesNo, kOptions,
         L"Request options data when a symbol is processed."},
        {kPreferences, L"Process Historic MarketCap", K::YesNo, kMarketCap,
         L"Request historic marketcap data when a symbol is processed."},
        {kPreferences, L"Process Dividends", K::YesNo, kDividends, L"Batch request Dividends"},
        {kPreferences, L"Process Splits", K::YesNo, kSplits, L"Batch request Splits"},
        {kPreferences, L"Process Bulk Historic", K::YesNo, kHistoricBulk,
         L"Request Historic Bulk data as needed."},
        {kPreferences, L"Process Bulk Dividends", K::YesNo, kDividendsBulk,
         L"Request Historic and Upcoming Dividend Bulk data as needed."},
        {kPreferences, L"Dividend Dates Forward", K::Number, kDividendPeriods,
         L"Enter the no of periods to retrieve for upcoming dividends", L"ddd", 1, 240},
        DayDataRow(source),
    };
    rows.insert(rows.end(), preferences.begin(), preferences.end());
    // The exchanges' labels are the catalogue's names; the set and order are the page's.
    const CEODHDRequestCatalog& catalogue = GetEODHDRequestCatalog();
    for (const Exchange& exchange : kExchanges)
        rows.push_back(
            {kMarkets, catalogue.GetExchangeName(static_cast<std::uint32_t>(exchange.option)), K::YesNo,
             exchange.option,
             L"If enabled Symbol information will be retrieved and included for batch processing"});
    for (PreferenceRow& row : IntradayRows(source)) rows.push_back(std::move(row));
    BuildRows(rows, {kAccount, kUpdateGroup, kPreferences, kStorageGroup, kMarkets, kIntradayGroup});
}

void CPreferencePageSourceEODHD::SaveProperties() {
    bool schedule = false;
    schedule |= StoreText(kToken);
    schedule |= StoreLongs({kDaySource, kHistoricSource});
    schedule |= StoreText(kFolder);
    schedule |= StoreChoice(kAdjustment, kAdjustments, 0);
    schedule |= StoreUpdateTime(kUpdateTime);
    schedule |= StoreText(kAltDaySource);
    schedule |= StoreChoice(kTimeZone, TimeZoneChoices(), 0);
    if (schedule) ScheduleChanged(kLastUpdate);

    bool restart = schedule;
    restart |= StoreLongs({kEarnings, kInsiders, kFundamentals, kOptions, kMarketCap, kDividends, kSplits,
                           kHistoricBulk, kDividendsBulk, kDividendPeriods});
    restart |= StoreClamped(kIntradayDays, 0, 99999);
    // Keeping the raw data takes effect at exit: no restart needed.
    StoreLong(kKeepRawData);
    std::vector<std::int32_t> exchanges;
    for (const Exchange& exchange : kExchanges) exchanges.push_back(exchange.option);
    std::sort(exchanges.begin(), exchanges.end());
    for (std::int32_t option : exchanges) restart |= StoreLong(option);
    if (restart && actions_.promptRestart) actions_.promptRestart(true);

    StoreLong(kStoreDayData);
    StoreUpdateFrequency(kFrequency);
}
