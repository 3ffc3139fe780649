/*
 * Registers the settings of this layer with their defaults, reads and writes the double-valued
 * ones, and guards run-time data that several threads share. The constructor must run first,
 * because lookups by id and the later load can only find what it registered. Initialize then sets
 * the defaults and calls the virtual Load, so that a derived options object can add its own
 * reading on top. The index symbol maps and the dashboard list each have their own mutex, while
 * the trading hours are atomics read without a lock.
 */
#include "engine/settings/global_options_db.h"

#include <cmath>

#include "common/catalogue/field_catalog.h"
#include "engine/settings/option_ids.h"
#include "engine/settings/option_table.h"

using namespace jov::options;

// The market time service receives this object while no setting below is registered and the
// members declared after it are not yet constructed, so its constructor must not rely on either.
CGlobalOptionsDB::CGlobalOptionsDB() : marketTime_(*this) {
    // Rows of doubles carry no default of their own, so each starts at 0.0; the string and long
    // rows bring theirs along with a kind.
    for (const DescriptorDoubleRow& row : DescriptorDoubles())
        AddDoubleOption({row.key, row.id}, row.valueName, 0.0);
    for (const DescriptorStringRow& row : DescriptorStrings())
        AddStringOption({row.key, row.id}, row.valueName, row.defaultValue, row.kind);
    for (const DescriptorLongRow& row : DescriptorLongs())
        AddLongOption({row.key, row.id}, row.valueName, row.defaultValue, row.kind);
    // Where the market time service asks for the time.
    AddStringOption({L"JOV_GO_TIMESERVERS", ids::kTimeServers}, L"TIMESERVERS",
                    CMarketTimeService::DefaultTimeServers(), 2);
    // 123 is the standard NTP port.
    AddLongOption({L"JOV_GO_TIMESERVERPORT", ids::kTimeServerPort}, L"TIMESERVERPORT", 123, 2);
    AddLongOption({L"JOV_GO_TIMESERVERTIMEOUT", ids::kTimeServerTimeout}, L"TIMESERVERTIMEOUT", 5000, 3);
    // Where the providers' REST interfaces are.
    AddStringOption({L"JOV_GO_EODHDAPIHOST", ids::kEodhdApiHost}, L"EODHDAPIHOST", L"https://eodhd.com/", 2);
    AddStringOption({L"JOV_GO_FMPAPIHOST", ids::kFmpApiHost}, L"FMPAPIHOST",
                    L"https://financialmodelingprep.com/", 2);
    AddStringOption({L"JOV_GO_YAHOOCOOKIEHOST", ids::kYahooCookieHost}, L"YAHOOCOOKIEHOST",
                    L"https://fc.yahoo.com", 2);
    AddStringOption({L"JOV_GO_YAHOOQUERYHOST", ids::kYahooQueryHost}, L"YAHOOQUERYHOST",
                    L"https://query2.finance.yahoo.com", 2);
    AddStringOption({L"JOV_GO_YAHOOSIGNINPAGE", ids::kYahooSignInPage}, L"YAHOOSIGNINPAGE",
                    L"https://login.yahoo.com/", 2);
    AddStringOption({L"JOV_GO_TIINGOAPIHOST", ids::kTiingoApiHost}, L"TIINGOAPIHOST",
                    L"https://api.tiingo.com/", 2);
    AddStringOption({L"JOV_GO_TIINGOSTREAMHOST", ids::kTiingoStreamHost}, L"TIINGOSTREAMHOST",
                    L"wss://api.tiingo.com", 2);
    AddStringOption({L"JOV_GO_COINMARKETCAPAPIHOST", ids::kCoinMarketCapApiHost}, L"COINMARKETCAPAPIHOST",
                    L"https://pro-api.coinmarketcap.com/", 2);
    AddStringOption({L"JOV_GO_PROFITSCOREAPIHOST", ids::kProfitScoreApiHost}, L"PROFITSCOREAPIHOST",
                    L"https://api.profitscore.com/", 2);
    AddStringOption({L"JOV_GO_FINDYNAMICSAPIHOST", ids::kFinDynamicsApiHost}, L"FINDYNAMICSAPIHOST",
                    L"https://api.findynamics.com/", 2);
    AddStringOption({L"JOV_GO_ETRADECONSUMERKEY", ids::kETradeConsumerKey}, L"ETRADECONSUMERKEY", L"", 2);
    AddStringOption({L"JOV_GO_ETRADEAPIHOST", ids::kETradeApiHost}, L"ETRADEAPIHOST", L"", 2);
    AddStringOption({L"JOV_GO_ETRADEAUTHORIZEPAGE", ids::kETradeAuthorizePage}, L"ETRADEAUTHORIZEPAGE",
                    L"https://us.etrade.com/e/t/etws/authorize", 2);
    AddStringOption({L"JOV_GO_SCHWABAPIHOST", ids::kSchwabApiHost}, L"SCHWABAPIHOST", L"api.schwabapi.com",
                    2);
    AddStringOption({L"JOV_GO_SCHWABAPPKEY", ids::kSchwabAppKey}, L"SCHWABAPPKEY",
                    L"KBraTwshk3qv81Dyx5LpHz7EWMS2Rt6J", 2);
    // Held already percent-encoded, %3A for the colon and %2F for each slash; encoding it again
    // would turn every % into %25.
    AddStringOption({L"JOV_GO_SCHWABREDIRECTURI", ids::kSchwabRedirectUri}, L"SCHWABREDIRECTURI",
                    L"https%3A%2F%2F127.0.0.1", 2);
    AddStringOption({L"JOV_GO_TRADIERAPIHOST", ids::kTradierApiHost}, L"TRADIERAPIHOST",
                    L"https://api.tradier.com", 2);
    AddStringOption({L"JOV_GO_TRADIERSTREAMHOST", ids::kTradierStreamHost}, L"TRADIERSTREAMHOST",
                    L"wss://ws.tradier.com", 2);
    AddStringOption({L"JOV_GO_TRADIERCLIENTID", ids::kTradierClientId}, L"TRADIERCLIENTID",
                    L"nRowcph5ymuQBWKNDrMeb9X1tSPYdVCE", 2);
    AddStringOption({L"JOV_GO_EODHDSTREAMHOST", ids::kEodhdStreamHost}, L"EODHDSTREAMHOST",
                    L"wss://ws.eodhistoricaldata.com", 2);
    AddStringOption({L"JOV_GO_FMPSTOCKSTREAMHOST", ids::kFmpStockStreamHost}, L"FMPSTOCKSTREAMHOST",
                    L"wss://websockets.financialmodelingprep.com", 2);
    AddStringOption({L"JOV_GO_FMPCRYPTOSTREAMHOST", ids::kFmpCryptoStreamHost}, L"FMPCRYPTOSTREAMHOST",
                    L"wss://crypto.financialmodelingprep.com", 2);
    AddStringOption({L"JOV_GO_MAKERWEBHOST", ids::kMakerWebHost}, L"MAKERWEBHOST", L"", 2);
    // Which certificate authorities TLS trusts.
    AddStringOption({L"JOV_GO_CABUNDLE", ids::kCaBundle}, L"CABUNDLE", L"", 2);
    // The own data service's base address (empty: the service is not asked).
    AddStringOption({L"JOV_GO_OWNDATAHOST", ids::kOwnDataHost}, L"OWNDATAHOST", L"", 2);
    AddStringOption({L"JOV_GO_WEBHISTORYHOST", ids::kWebHistoryHost}, L"WEBHISTORYHOST", L"", 2);
    AddStringOption({L"JOV_GO_METASTOCKFOLDER", ids::kMetaStockFolder}, L"METASTOCKFOLDER", L"", 2);
    AddStringOption({L"JOV_GO_STOCKWATCHHOST", ids::kStockwatchHost}, L"STOCKWATCHHOST",
                    L"https://www.stockwatch.com", 2);
    AddStringOption({L"JOV_GO_TDAAPIHOST", ids::kTdaApiHost}, L"TDAAPIHOST", L"https://api.tdameritrade.com",
                    2);
    AddStringOption({L"JOV_GO_TDACLIENTID", ids::kTdaClientId}, L"TDACLIENTID",
                    L"KQB3LNTEJDHRCAPFYWKVLUOSEBNXQ7HT", 2);
    AddLongOption({L"JOV_GO_TDAHISTORICOFFERED", ids::kTdaHistoricOffered}, L"TDAHISTORICOFFERED", 0, 2);
    // Hours move to the hundreds: minute 570 gives 9 * 100 + 30 = 930, and the last one, 1439,
    // gives 2359. The codes jump from 59 to 100 at each full hour, so subtracting two codes does
    // not give elapsed minutes.
    for (int minute = 0; minute < 1440; ++minute)
        minuteCodes_[static_cast<size_t>(minute)] =
            static_cast<std::int16_t>(minute / 60 * 100 + minute % 60);
}

CGlobalOptionsDB::~CGlobalOptionsDB() {
    // The bridge library goes with its loader; the type lists with the last holder.
    norgateTypeLists_.reset();
    // Left to themselves, members are destroyed in reverse order of declaration, which would drop
    // the loader before the type lists. The explicit resets release this object's share of the
    // lists first.
    norgateLoader_.reset();
}

// A second call keeps the existing catalogue. Defaults come before Load so that stored values can
// replace them.
void CGlobalOptionsDB::Initialize() {
    if (!catalog_) catalog_ = std::make_unique<CFieldCatalog>();
    SetDefaults();
    Load();
}

// The qualified name matters: a plain Load() would dispatch to the most derived override, which
// calls back here and would recurse without end.
void CGlobalOptionsDB::Load() { CGlobalOptionsLite::Load(); }

bool CGlobalOptionsDB::IsBarDayComplete(double date, std::int32_t historicSourceId) const {
    return marketTime_.IsMarketDayComplete(date, historicSourceId);
}

// A setting that really holds -1 cannot be told from an unknown id.
double CGlobalOptionsDB::GetDoubleOption(std::int32_t id) const {
    const CGlobalOptionSettingDouble* setting = FindDoubleSetting(id);
    return setting ? setting->GetValue() : -1.0;
}

bool CGlobalOptionsDB::SetDoubleOption(std::int32_t id, double value) {
    CGlobalOptionSettingDouble* setting = FindDoubleSetting(id);
    if (!setting) return false;
    const double old = setting->GetValue();
    // The comparison is exact. A reload that finds the held value unchanged in the registry ends
    // here without writing.
    if (old == value) return false;
    setting->SetValue(value);
    // Save takes only the section and writes what the setting holds, so the new value has to be
    // set before it.
    if (setting->Save(kSettingsSection)) return true;
    setting->SetValue(old);  // memory keeps what the registry holds
    return false;
}

// The whole part of a date-time is the day and the fraction the time of day. With hours of 9:30
// (570 / 1440 = 0.3958) to 16:00 (0.6667), 45000.375 is 9:00 and outside, while 45000.5 is noon
// and inside. Both limits count as inside. Until the hours are set both are 0, and everything but
// exact midnight is outside.
bool CGlobalOptionsDB::IsOutsideTradingHours(double dateTime) const {
    if (dateTime == 0.0) return false;
    const double day = std::trunc(dateTime);
    return dateTime < day + tradingStart_.load() || dateTime > day + tradingEnd_.load();
}

// A repeated asset id overwrites the earlier symbol; the two markets have separate maps, so the
// same id can exist in both.
void CGlobalOptionsDB::SetIndexSymbol(bool australian, std::int32_t assetId, const CString& symbol) {
    std::lock_guard lock(indexMutex_);
    (australian ? auIndexSymbols_ : usIndexSymbols_)[assetId] = symbol;
}

CString CGlobalOptionsDB::GetIndexSymbol(bool australian, std::int32_t assetId) const {
    std::lock_guard lock(indexMutex_);
    const auto& map = australian ? auIndexSymbols_ : usIndexSymbols_;
    // Uses find because operator[] would insert an empty entry for each unknown id. An unknown id
    // gives an empty string.
    auto it = map.find(assetId);
    return it == map.end() ? CString() : it->second;
}

// Null is dropped here, which lets GetDashboardSources dereference every entry unchecked. Nothing
// checks for duplicates, so a source added twice is listed twice.
void CGlobalOptionsDB::AddDashboardSource(std::unique_ptr<CDashBoardSourceInfo> info) {
    if (!info) return;
    std::lock_guard lock(dashboardMutex_);
    dashboardSources_.push_back(std::move(info));
}

// Returns copies in the order of adding, so a caller can use them after the lock is released while
// other threads add more.
std::vector<CDashBoardSourceInfo> CGlobalOptionsDB::GetDashboardSources() const {
    std::lock_guard lock(dashboardMutex_);
    std::vector<CDashBoardSourceInfo> copy;
    for (const auto& info : dashboardSources_) copy.push_back(*info);
    return copy;
}
