// The real-time and historic source lists, the checks of the default source names and the
// mappings from a historic source to the real-time source that completes today's bar.

#include "common/settings/settings_counters.h"
#include "common/settings/source_ids.h"
#include "engine/settings/global_options.h"
#include "engine/settings/option_ids.h"

using namespace jov::options;

namespace {

struct ListEntry {
    const wchar_t* name;
    const wchar_t* label;
    const wchar_t* code;
    std::int32_t id;
    std::int32_t flag;
    std::int32_t switchId;  // 0: always; the long option that must be 1; -264: option 264 is 0
};

constexpr std::int32_t kAlways = 0;
constexpr std::int32_t kNorgateConnected = -264;
// E*Trade's day source is offered once the user has signed in to E*Trade (a stored access
// token) and its day source is enabled (option 281).
constexpr std::int32_t kETradeSignedIn = -433;

constexpr ListEntry kRealtime[] = {
    {L"IQFEED", L"IQFEED", L"Q", 7, 1, kAlways},
    {L"IB", L"InteractiveBrokers", L"B", 8, 1, kAlways},
    {L"SCHWAB", L"Schwab", L"S", 14, 1, 228},
    {L"SCHWAB2", L"Schwab", L"s", 11, 0, 228},
    {L"TIINGO", L"TIINGO", L"2", 5, 1, 219},
    {L"TIINGO2", L"TIINGO2", L"n", 20, 1, 219},
    {L"EODHD", L"EODHD", L"6", 16, 1, 250},
    {L"EODHD2", L"EODHD2", L"e", 21, 1, 250},
    {L"FMP", L"FMP", L"9", 18, 1, 310},
    {L"FMP2", L"FMP2", L"f", 19, 0, 310},
    {L"COINMARKETCAP", L"COINMARKETCAP", L"1", 2, 0, 221},
    {L"TRADIER", L"Tradier", L"T", 13, 1, 411},
    {L"TRADIER2", L"Tradier2", L"t", 22, 1, 411},
    {L"ETRADE", L"E*Trade", L"E", 3, 1, kETradeSignedIn},
};

constexpr ListEntry kHistoric[] = {
    {L"YAHOO", L"Yahoo (Historic)", L"Y", 1001, 0, 277},
    {L"IQFEED", L"IQFEED (Historic)", L"Q", 1003, 0, kAlways},
    {L"IB", L"IB (Historic)", L"B", 1004, 0, kAlways},
    {L"SCHWAB", L"Schwab (Historic)", L"S", 1028, 0, 229},
    {L"TIINGO", L"TIINGO(Historic)", L"I", 1025, 0, 220},
    {L"EODHD", L"EODHD(Historic)", L"6", 1031, 0, 251},
    {L"FMP", L"FMP(Historic)", L"9", 1037, 0, 311},
    {L"TRADIER", L"Tradier (Historic)", L"T", 1002, 0, 412},
    // TD Ameritrade's history, for the users who still have its sign-in; off unless offered.
    {L"TDA", L"TDA (Historic)", L"A", 1005, 0, ids::kTdaHistoricOffered},
    {L"PREMIUMDATA-US", L"PremiumData US(Historic)", L"D", 1009, 0, kAlways},
    {L"PREMIUMDATA-ASX", L"PremiumData ASX(Historic)", L"E", 1010, 0, kAlways},
    {L"PREMIUMDATA-SGX", L"PremiumData SGX(Historic)", L"P", 1011, 0, kAlways},
    // Each source keeps its own code: the code names its CSV exports, and the historic thread
    // selects these sources by the same letters (H forex, F futures).
    {L"PREMIUMDATA-FOREX", L"PremiumData Forex(Historic)", L"H", 1013, 0, kAlways},
    {L"PREMIUMDATA-FUT", L"PremiumData FUT(Historic)", L"F", 1012, 0, kAlways},
    {L"PROFITSCORE", L"Profitscore (Historic)", L"5", 1030, 0, kAlways},
    {L"NORGATE-US", L"Norgate US(Historic)", L"U", 1015, 0, kNorgateConnected},
    {L"NORGATE-AU", L"Norgate AU(Historic)", L"V", 1016, 0, kNorgateConnected},
    {L"NORGATE-WORLD", L"Norgate World(Historic)", L"W", 1017, 0, kNorgateConnected},
    {L"NORGATE-USINDEX", L"Norgate US Indexes(Historic)", L"K", 1019, 0, kNorgateConnected},
    {L"NORGATE-AUINDEX", L"Norgate AU Indexes(Historic)", L"L", 1020, 0, kNorgateConnected},
    {L"NORGATE-ECONOMIC", L"Norgate Economic(Historic)", L"J", 1018, 0, kNorgateConnected},
    {L"NORGATE-FOREX", L"Norgate Forex(Historic)", L"M", 1021, 0, kNorgateConnected},
    {L"NORGATE-CONTFUTURES", L"Norgate Continuous Futures(Historic)", L"N", 1022, 0, kNorgateConnected},
    {L"NORGATE-CASHCOMMODITIES", L"Norgate Cash Commodities(Historic)", L"O", 1023, 0, kNorgateConnected},
    {L"NORGATE-FUTURES", L"Norgate Futures(Historic)", L"Z", 1024, 0, kNorgateConnected},
    {L"NORGATE-AUWARRANT", L"Norgate AU Warrant(Historic)", L"R", 1033, 0, kNorgateConnected},
    {L"NORGATE-AUETO", L"Norgate AU ETO(Historic)", L"x", 1034, 0, kNorgateConnected},
    {L"NORGATE-CA", L"Norgate CA(Historic)", L"y", 1035, 0, kNorgateConnected},
    {L"NORGATE-CAINDEX", L"Norgate CA Indexes(Historic)", L"z", 1036, 0, kNorgateConnected},
    {L"STOCKWATCH", L"StockWatch (Historic)", L"3", 1007, 0, kAlways},
    {L"STOCKWATCH-C", L"StockWatch CA (Historic)", L"C", 1008, 0, kAlways},
};

bool IsIn(const CString& name, std::initializer_list<const wchar_t*> names) {
    for (const wchar_t* n : names)
        if (name == n) return true;
    return false;
}

}  // namespace

void CGlobalOptions::BuildSourceLists() {
    auto offered = [this](const ListEntry& e) {
        if (e.switchId == kAlways) return true;
        if (e.switchId == kNorgateConnected) return GetLong(ids::kNorgateDisconnect) == 0;
        if (e.switchId == kETradeSignedIn) return GetLong(281) == 1 && !GetString(433).IsEmpty();
        return GetLong(e.switchId) == 1;
    };
    for (const ListEntry& e : kRealtime)
        if (offered(e)) realtimeSources_.AddSource(e.name, e.label, e.code, e.id, e.flag);
    for (const ListEntry& e : kHistoric)
        if (offered(e)) historicSources_.AddSource(e.name, e.label, e.code, e.id, e.flag);

    ValidateDefaultSource();
    ApplyDefaultSourceId(ids::kDefaultSource, defaultSource_.Get());
    ValidateDefaultHistoricSource();
    ApplyDefaultSourceId(ids::kDefaultHistoricSource, defaultHistoricSource_.Get());
    alt0DateEodhdId_.store(GetSourceIdByName(alt0DateEodhd_.Get(), kRealtimeNumbering));
    alt0DateNorgateId_.store(GetSourceIdByName(alt0DateNorgate_.Get(), kRealtimeNumbering));
    alt0DateYahooId_.store(GetSourceIdByName(alt0DateYahoo_.Get(), kRealtimeNumbering));
}

void CGlobalOptions::ValidateDefaultSource() {
    CString name = defaultSource_.Get();
    if (name == L"TDA") name = L"SCHWAB";
    const bool kept =
        IsIn(name, {L"IQFEED", L"IB", L"PROPHETX", L"PREMIUMDATA-US", L"PREMIUMDATA-ASX",
                    L"PREMIUMDATA-FOREX", L"PREMIUMDATA-SGX", L"EODHD", L"FMP"}) ||
        (IsIn(name, {L"TIINGO", L"SCHWAB", L"SCHWAB2", L"COINMARKETCAP", L"TRADIER", L"TRADIER2", L"JOV2"}) &&
         realtimeSources_.HasSource(name));
    defaultSource_.Set(kept ? name : CString(kUnusedSource));
}

void CGlobalOptions::ValidateDefaultHistoricSource() {
    CString name = defaultHistoricSource_.Get();
    if (name == L"MSN") name = L"YAHOO";
    const bool kept =
        IsIn(name,
             {L"IQFEED", L"IB", L"PROPHETX", L"PREMIUMDATA-US", L"PREMIUMDATA-ASX", L"PREMIUMDATA-FOREX",
              L"PREMIUMDATA-SGX", L"EODHD", L"FMP", L"STOCKWATCH", L"STOCKWATCH-C"}) ||
        (IsIn(name, {L"YAHOO", L"NORGATE-US", L"NORGATE-AU", L"NORGATE-WORLD", L"NORGATE-USINDEX",
                     L"NORGATE-AUINDEX", L"NORGATE-ECONOMIC", L"NORGATE-FOREX", L"NORGATE-CONTFUTURES",
                     L"NORGATE-CASHCOMMODITIES", L"NORGATE-FUTURES", L"TRADIER", L"TIINGO", L"SCHWAB"}) &&
         historicSources_.HasSource(name));
    defaultHistoricSource_.Set(kept ? name : CString(kUnusedSource));
}

std::int32_t CGlobalOptions::GetRealtimeSourceForHistoric(std::int32_t id) {
    if (id >= 1009 && id <= 1013) return 0;
    if ((id >= 1015 && id <= 1024) || (id >= 1033 && id <= 1036)) return 1;
    switch (id) {
        case kHistoricSourceYahoo:
            return 1;
        case kHistoricSourceTradier:
            return 22;
        case kHistoricSourceIqFeed:
            return 7;
        case kHistoricSourceIb:
            return 8;
        case kHistoricSourceTda:
            return 9;
        case kHistoricSourcePolygon:
            return 6;
        case kHistoricSourceTiingo:
            return 5;
        case kHistoricSourceETrade:
            return 3;
        case kHistoricSourceSchwab:
            return 11;
        case kHistoricSourceBarChart:
            return 15;
        case kHistoricSourceEodhd:
            return 16;
        case kHistoricSourceJov2:
            return 17;
        case kHistoricSourceFmp:
            return 18;
        default:
            return -1;
    }
}

int CGlobalOptions::GetAlt0DateSource(std::int32_t historicSourceId, CString& symbol,
                                      std::int32_t& realtimeSourceId) const {
    const bool norgate = (historicSourceId >= 1015 && historicSourceId <= 1024) ||
                         (historicSourceId >= 1033 && historicSourceId <= 1036);
    if (historicSourceId == 1001 || norgate) {
        const std::int32_t alternative =
            historicSourceId == 1001 ? alt0DateYahooId_.load() : alt0DateNorgateId_.load();
        if (alternative == 4) return 0;
        realtimeSourceId = alternative;
        return 1;
    }
    if (historicSourceId == 1031) {
        const std::int32_t alternative = alt0DateEodhdId_.load();
        if (alternative == 16 || alternative == 4) return 0;
        realtimeSourceId = alternative;
        const int dot = symbol.ReverseFind(L'.');
        if (dot > 0) symbol = symbol.Left(dot);
        return 1;
    }
    return 0;
}
