// The real-time and historic source lists, the checks of the default source names and the
// mappings from a historic source to the real-time source that completes today's bar.

#include "common/settings/settings_counters.h"
#include "common/settings/source_ids.h"
#include "common/settings/source_list_rows.h"
#include "engine/settings/global_options.h"
#include "engine/settings/option_ids.h"

using namespace jov::options;

namespace {

// E*Trade's day source is offered once the user has signed in to E*Trade (a stored access
// token) and its day source is enabled (option 281).
constexpr std::int32_t kETradeSignedIn = -433;

// The engine's own entries, after and between the shared runs.
constexpr SourceListRow kETradeDaySource[] = {
    {L"ETRADE", L"E*Trade", L"E", 3, 1, kETradeSignedIn},
};

constexpr SourceListRow kBrokerAndFileHistoricSources[] = {
    // TD Ameritrade's history, for the users who still have its sign-in; off unless offered.
    {L"TDA", L"TDA (Historic)", L"A", 1005, 0, ids::kTdaHistoricOffered},
    {L"PREMIUMDATA-US", L"PremiumData US(Historic)", L"D", 1009, 0, kOfferedAlways},
    {L"PREMIUMDATA-ASX", L"PremiumData ASX(Historic)", L"E", 1010, 0, kOfferedAlways},
    {L"PREMIUMDATA-SGX", L"PremiumData SGX(Historic)", L"P", 1011, 0, kOfferedAlways},
    // Each source keeps its own code: the code names its CSV exports, and the historic thread
    // selects these sources by the same letters (H forex, F futures).
    {L"PREMIUMDATA-FOREX", L"PremiumData Forex(Historic)", L"H", 1013, 0, kOfferedAlways},
    {L"PREMIUMDATA-FUT", L"PremiumData FUT(Historic)", L"F", 1012, 0, kOfferedAlways},
    {L"PROFITSCORE", L"Profitscore (Historic)", L"5", 1030, 0, kOfferedAlways},
};

// Norgate's Australian databases (AU, AU indexes, AU warrants, AU ETOs): their symbols carry no
// exchange suffix, which another day source needs to find them on the ASX.
bool IsAustralianNorgateSource(std::int32_t historicSourceId) {
    return historicSourceId == 1016 || historicSourceId == 1020 || historicSourceId == 1033 ||
           historicSourceId == 1034;
}

}  // namespace

void CGlobalOptions::BuildSourceLists() {
    auto offered = [this](const SourceListRow& row) {
        if (row.switchId == kETradeSignedIn) return GetLong(281) == 1 && !GetString(433).IsEmpty();
        return IsSourceOffered(row);
    };
    AddOfferedSources(realtimeSources_, DaySourceRows(), offered);
    AddOfferedSources(realtimeSources_, kETradeDaySource, offered);
    AddOfferedSources(historicSources_, HistoricServiceSourceRows(), offered);
    AddOfferedSources(historicSources_, kBrokerAndFileHistoricSources, offered);
    AddOfferedSources(historicSources_, NorgateSourceRows(), offered);
    AddOfferedSources(historicSources_, StockWatchSourceRows(), offered);
    ResolveDefaultSources();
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
        // An unknown name (-1) names no source to spell the symbol for.
        if (alternative != -1 && IsAustralianNorgateSource(historicSourceId) && !symbol.IsEmpty() &&
            symbol.Find(L'.') < 0)
            symbol += L".AX";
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
