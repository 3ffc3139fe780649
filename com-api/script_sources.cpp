#include "com-api/script_sources.h"

namespace jov::script {

namespace {

struct SourceRow {
    const wchar_t* name;
    const wchar_t* label;
    const wchar_t* code;
    int id;
    int flag;
};

constexpr SourceRow kRealtimeSources[] = {
    {L"IQFEED", L"IQFEED", L"Q", 7, 1},
    {L"IB", L"InteractiveBrokers", L"B", 8, 1},
    {L"TRADIER", L"Tradier", L"T", 13, 1},
    {L"TRADIER2", L"TRADIER2", L"t", 22, 1},
    {L"TIINGO", L"TIINGO", L"2", 5, 1},
    {L"TIINGO2", L"TIINGO2", L"n", 20, 1},
    {L"SCHWAB", L"Schwab", L"S", 14, 1},
    {L"SCHWAB2", L"Schwab2", L"s", 11, 1},
    {L"EODHD", L"EODHD", L"6", 16, 1},
    {L"EODHD2", L"EODHD2", L"e", 21, 1},
    {L"FMP", L"FMP", L"9", 18, 1},
    {L"FMP2", L"FMP2", L"9", 19, 1},
    {L"COINMARKETCAP", L"COINMARKETCAP", L"1", 2, 0},
};

constexpr SourceRow kHistoricalSources[] = {
    {L"IQFEED", L"IQFEED (Historic)", L"Q", 1003, 0},
    {L"IB", L"IB (Historic)", L"B", 1004, 0},
    {L"TRADIER", L"Tradier (Historic)", L"T", 1002, 0},
    {L"TIINGO", L"TIINGO (Historic)", L"I", 1025, 0},
    {L"SCHWAB", L"Schwab (Historic)", L"S", 1028, 0},
    {L"EODHD", L"EODHD (Historic)", L"6", 1031, 0},
    {L"FMP", L"FMP (Historic)", L"9", 1037, 0},
    {L"YAHOO", L"YAHOO (Historic)", L"Y", 1001, 0},
    {L"NORGATE-US", L"Norgate US(Historic)", L"U", 1015, 0},
    {L"NORGATE-AU", L"Norgate AU(Historic)", L"V", 1016, 0},
    {L"NORGATE-WORLD", L"Norgate World(Historic)", L"W", 1017, 0},
    {L"NORGATE-USINDEX", L"Norgate US Indexes(Historic)", L"K", 1019, 0},
    {L"NORGATE-AUINDEX", L"Norgate AU Indexes(Historic)", L"L", 1020, 0},
    {L"NORGATE-ECONOMIC", L"Norgate Economic(Historic)", L"J", 1018, 0},
    {L"NORGATE-FOREX", L"Norgate Forex(Historic)", L"M", 1021, 0},
    {L"NORGATE-CONTFUTURES", L"Norgate Continuous Futures(Historic)", L"N", 1022, 0},
    {L"NORGATE-CASHCOMMODITIES", L"Norgate Cash Commodities(Historic)", L"O", 1023, 0},
    {L"NORGATE-FUTURES", L"Norgate Futures(Historic)", L"Z", 1024, 0},
    {L"NORGATE-AUWARRANT", L"Norgate AU Warrant(Historic)", L"R", 1033, 0},
    {L"NORGATE-AUETO", L"Norgate AU ETO(Historic)", L"x", 1034, 0},
    {L"NORGATE-CA", L"Norgate CA(Historic)", L"y", 1035, 0},
    {L"NORGATE-CAINDEX", L"Norgate CAIndexes(Historic)", L"z", 1036, 0},
    {L"STOCKWATCH", L"StockWatch (Historic)", L"3", 1007, 0},
    {L"STOCKWATCH-C", L"StockWatch CA (Historic)", L"C", 1008, 0},
};

template <size_t N>
void AddRows(CSourceList& list, const SourceRow (&rows)[N]) {
    for (const SourceRow& row : rows) list.AddSource(row.name, row.label, row.code, row.id, row.flag);
}

}  // namespace

void AddUnusedSources(CSourceList& realtime, CSourceList& historical) {
    realtime.AddSource(L"<UNUSED>", L"<UNUSED>", L"0", 4, 0);
    historical.AddSource(L"<UNUSED>", L"<UNUSED> (Historic)", L"0", 1026, 0);
}

void AddNamedSources(CSourceList& realtime, CSourceList& historical) {
    AddRows(realtime, kRealtimeSources);
    AddRows(historical, kHistoricalSources);
}

}  // namespace jov::script
