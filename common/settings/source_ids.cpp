#include "common/settings/source_ids.h"

#include <algorithm>
#include <iterator>

namespace {

struct NamedId {
    const wchar_t* name;
    int id;
};

// Fixed names of the real-time ids, for ids that the list passed in does not hold. The
// placeholder id 4 is named by its list entry only.
constexpr NamedId kRealtimeFixedNames[] = {
    {L"YAHOO", 1},    {L"COINMARKETCAP", 2}, {L"ETRADE", 3},    {L"TIINGO", 5},         {L"IQFEED", 7},
    {L"IB", 8},       {L"TDA", 9},           {L"SCHWAB2", 11},  {L"TDA-SNAP", 12},      {L"TRADIER", 13},
    {L"SCHWAB", 14},  {L"EODHD", 16},        {L"JOV2", 17},     {L"FMP", 18},           {L"FMP2", 19},
    {L"TIINGO2", 20}, {L"EODHD2", 21},       {L"TRADIER2", 22}, {L"FINDYNAMICS", 2005},
};

// Names that have a real-time id. Yahoo, the TD Ameritrade sources, the own data service and
// the fundamentals databases are served by their ids alone.
constexpr NamedId kRealtimeIdsByName[] = {
    {L"", 0},      {L"COINMARKETCAP", 2}, {L"ETRADE", 3},   {L"<UNUSED>", 4},  {L"TIINGO", 5}, {L"IQFEED", 7},
    {L"IB", 8},    {L"SCHWAB2", 11},      {L"TRADIER", 13}, {L"SCHWAB", 14},   {L"EODHD", 16}, {L"FMP", 18},
    {L"FMP2", 19}, {L"TIINGO2", 20},      {L"EODHD2", 21},  {L"TRADIER2", 22},
};

constexpr NamedId kHistoricIdsByName[] = {
    {L"", kHistoricSourceNone},
    {L"YAHOO", kHistoricSourceYahoo},
    {L"TRADIER", kHistoricSourceTradier},
    {L"IQFEED", kHistoricSourceIqFeed},
    {L"IB", kHistoricSourceIb},
    // TD Ameritrade's history answers only where the engine offers that source.
    {L"TDA", kHistoricSourceTda},
    {L"STOCKWATCH", kHistoricSourceStockwatch},
    {L"STOCKWATCH-C", kHistoricSourceStockwatchCanada},
    {L"PREMIUMDATA-US", kHistoricSourcePremiumDataUs},
    {L"PREMIUMDATA-ASX", kHistoricSourcePremiumDataAsx},
    {L"PREMIUMDATA-SGX", kHistoricSourcePremiumDataSgx},
    {L"PREMIUMDATA-FUT", kHistoricSourcePremiumDataFutures},
    {L"PREMIUMDATA-FOREX", kHistoricSourcePremiumDataForex},
    {L"NORGATE-US", kHistoricSourceNorgateUs},
    {L"NORGATE-AU", kHistoricSourceNorgateAu},
    {L"NORGATE-WORLD", kHistoricSourceNorgateWorldIndices},
    {L"NORGATE-ECONOMIC", kHistoricSourceNorgateEconomic},
    {L"NORGATE-USINDEX", kHistoricSourceNorgateUsIndices},
    {L"NORGATE-AUINDEX", kHistoricSourceNorgateAuIndices},
    {L"NORGATE-FOREX", kHistoricSourceNorgateForex},
    {L"NORGATE-CONTFUTURES", kHistoricSourceNorgateContinuousFutures},
    {L"NORGATE-CASHCOMMODITIES", kHistoricSourceNorgateCashCommodities},
    {L"NORGATE-FUTURES", kHistoricSourceNorgateFutures},
    {L"TIINGO", kHistoricSourceTiingo},
    {L"<UNUSED>", 1026},
    {L"SCHWAB", kHistoricSourceSchwab},
    {L"PROFITSCORE", kHistoricSourceProfitScore},
    {L"EODHD", kHistoricSourceEodhd},
    {L"NORGATE-AUWARRANT", kHistoricSourceNorgateAuWarrants},
    {L"NORGATE-AUETO", kHistoricSourceNorgateAuOptions},
    {L"NORGATE-CA", kHistoricSourceNorgateCanada},
    {L"NORGATE-CAINDEX", kHistoricSourceNorgateCanadaIndices},
    {L"FMP", kHistoricSourceFmp},
};

template <size_t N>
int IdOf(const NamedId (&table)[N], const CString& name) {
    auto it = std::find_if(std::begin(table), std::end(table),
                           [&](const NamedId& entry) { return name == entry.name; });
    return it == std::end(table) ? -1 : it->id;
}

// One row of the symbol rules: the characters a source refuses, its length limit and an extra
// test on the symbol as a whole.
struct SymbolRule {
    const wchar_t* rejected;
    int maxLength;
    bool (*extraRejects)(const CString& symbol, int sourceId);
};

bool NoExtraTest(const CString&, int) { return false; }

bool StartsWithUnderscore(const CString& symbol, int) { return symbol[0] == L'_'; }

bool StartsWithOwnServicePrefix(const CString& symbol, int) { return symbol.Left(1).FindOneOf(L"$^./") == 0; }

bool EndsWith(const CString& text, const wchar_t* suffix) {
    const CString tail(suffix);
    return text.GetLength() >= tail.GetLength() && text.Right(tail.GetLength()) == tail;
}

// Yahoo and the EODHD/FMP family refuse further characters; other sources of the general row
// accept what passed its set.
bool GeneralRowRejects(const CString& symbol, int sourceId) {
    switch (sourceId) {
        case 1:
        case kHistoricSourceYahoo:
            if (symbol.FindOneOf(L"/\\:*") >= 0) return true;
            if (symbol[0] == L'&' || symbol[0] == L'.') return true;
            return sourceId == 1001 && symbol.GetLength() >= 2 && EndsWith(symbol, L".X");
        case 16:
        case 18:
        case 19:
        case 21:
        case kHistoricSourceEodhd:
        case kHistoricSourceFmp:
            return symbol.FindOneOf(L"/\\:*=") >= 0;
        default:
            return false;
    }
}

constexpr SymbolRule kCoinMarketCapRule{L"\"',#[]%<>;", 25, NoExtraTest};
constexpr SymbolRule kIQFeedRule{L"\"\\/',;?=*", 25, NoExtraTest};
constexpr SymbolRule kInteractiveBrokersRule{L"\"\\/'#+;?=*", 55, NoExtraTest};
constexpr SymbolRule kTDAmeritradeRule{L"\" ',&[]%<>;?=*", 25, StartsWithUnderscore};
constexpr SymbolRule kSchwabRule{L"\"',&[]%<>;?=*#", 25, StartsWithUnderscore};
constexpr SymbolRule kOwnServiceRule{L"\"\\ ',&[]%<>;?=*", 25, StartsWithOwnServicePrefix};
constexpr SymbolRule kPremiumDataNorgateRule{L"\" )',<>;?", 25, NoExtraTest};
constexpr SymbolRule kGeneralRule{L"\" ',#+[]%<>;?*", 25, GeneralRowRejects};

const SymbolRule& RuleFor(int sourceId) {
    switch (sourceId) {
        case 2:
            return kCoinMarketCapRule;
        case 7:
        case kHistoricSourceIqFeed:
            return kIQFeedRule;
        case 8:
        case kHistoricSourceIb:
            return kInteractiveBrokersRule;
        case 9:
        case 12:
        case kHistoricSourceTda:
            return kTDAmeritradeRule;
        case 11:
        case 14:
        case kHistoricSourceSchwab:
            return kSchwabRule;
        case 17:
        case kHistoricSourceJov2:
            return kOwnServiceRule;
        default:
            break;
    }
    if ((sourceId >= 1009 && sourceId <= 1011) || (sourceId >= 1015 && sourceId <= 1024) ||
        (sourceId >= 1033 && sourceId <= 1036)) {
        return kPremiumDataNorgateRule;
    }
    return kGeneralRule;
}

// Length as the sources count it: in UTF-16 code units.
int Utf16Length(const CString& text) {
    int length = 0;
    for (int i = 0; i < text.GetLength(); ++i) length += static_cast<unsigned>(text[i]) > 0xFFFF ? 2 : 1;
    return length;
}

bool HasNonAscii(const CString& text) {
    for (int i = 0; i < text.GetLength(); ++i) {
        if (static_cast<unsigned>(text[i]) >= 128) return true;
    }
    return false;
}

}  // namespace

CString GetSourceName(const CSourceList& list, int id) {
    if (const CSourceList::Entry* entry = list.FindById(id)) return entry->name;
    if (id >= 2000 && id <= 2004) return L"AAII";
    for (const NamedId& fixed : kRealtimeFixedNames) {
        if (fixed.id == id) return fixed.name;
    }
    return CString();
}

CString GetHistoricSourceName(int id) {
    if (id == 1000) return CString();  // the default source's id, not a source of its own
    for (const NamedId& entry : kHistoricIdsByName)
        if (entry.id == id) return entry.name;
    return CString();
}

int GetSourceIdByName(const CString& name, int numbering) {
    switch (numbering) {
        case kRealtimeNumbering:
            return IdOf(kRealtimeIdsByName, name);
        case kHistoricNumbering:
            return IdOf(kHistoricIdsByName, name);
        default:
            return -1;
    }
}

int GetInvalidSymbolCharacters(const CString& symbol, int sourceId) {
    if (symbol.IsEmpty() || symbol == L"0") return kSymbolInvalid;
    // CoinMarketCap symbols may hold any character; every other source takes ASCII only.
    if (sourceId != 2 && HasNonAscii(symbol)) return kSymbolNonAscii;
    const SymbolRule& rule = RuleFor(sourceId);
    if (symbol.FindOneOf(rule.rejected) >= 0) return kSymbolInvalid;
    if (Utf16Length(symbol) > rule.maxLength) return kSymbolInvalid;
    if (rule.extraRejects(symbol, sourceId)) return kSymbolInvalid;
    return kSymbolAccepted;
}

bool IsSymbolSupported(const CString& symbol, int sourceId) {
    CString upper = symbol;
    upper.MakeUpper();
    switch (sourceId) {
        case 1: {
            if (upper.FindOneOf(L"-.^=") < 0) return true;
            for (const wchar_t* suffix : {L".PK", L".OB", L".V", L".TO", L".IR", L".X"}) {
                if (EndsWith(upper, suffix)) return true;
            }
            return false;
        }
        case 16:
            return EndsWith(upper, L".US");
        default:
            return false;
    }
}

int GetSourceIdForRequestKind(const CString& name, int requestKind, int number) {
    switch (requestKind) {
        case 0:
        case 7:
            return GetSourceIdByName(name, kHistoricNumbering);
        case 1:
        case 2:
        case 8:
            return GetSourceIdByName(name, kRealtimeNumbering);
        case 3:
            return number >= 0 && number <= 4 ? 2000 + number : 2000;
        case 6:
            return 2005;
        default:
            return -1;
    }
}
