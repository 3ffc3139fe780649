// The shared source entries: name, label, code, source id, flag, switch.

#include "common/settings/source_list_rows.h"

namespace jov::options {

namespace {

constexpr SourceListRow kDaySources[] = {
    {L"IQFEED", L"IQFEED", L"Q", 7, 1, kOfferedAlways},
    {L"IB", L"InteractiveBrokers", L"B", 8, 1, kOfferedAlways},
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
};

constexpr SourceListRow kHistoricServiceSources[] = {
    {L"YAHOO", L"Yahoo (Historic)", L"Y", 1001, 0, 277},
    {L"IQFEED", L"IQFEED (Historic)", L"Q", 1003, 0, kOfferedAlways},
    {L"IB", L"IB (Historic)", L"B", 1004, 0, kOfferedAlways},
    {L"SCHWAB", L"Schwab (Historic)", L"S", 1028, 0, 229},
    {L"TIINGO", L"TIINGO(Historic)", L"I", 1025, 0, 220},
    {L"EODHD", L"EODHD(Historic)", L"6", 1031, 0, 251},
    {L"FMP", L"FMP(Historic)", L"9", 1037, 0, 311},
    {L"TRADIER", L"Tradier (Historic)", L"T", 1002, 0, 412},
};

constexpr SourceListRow kNorgateSources[] = {
    {L"NORGATE-US", L"Norgate US(Historic)", L"U", 1015, 0, kOfferedWhileNorgateConnected},
    {L"NORGATE-AU", L"Norgate AU(Historic)", L"V", 1016, 0, kOfferedWhileNorgateConnected},
    {L"NORGATE-WORLD", L"Norgate World(Historic)", L"W", 1017, 0, kOfferedWhileNorgateConnected},
    {L"NORGATE-USINDEX", L"Norgate US Indexes(Historic)", L"K", 1019, 0, kOfferedWhileNorgateConnected},
    {L"NORGATE-AUINDEX", L"Norgate AU Indexes(Historic)", L"L", 1020, 0, kOfferedWhileNorgateConnected},
    {L"NORGATE-ECONOMIC", L"Norgate Economic(Historic)", L"J", 1018, 0, kOfferedWhileNorgateConnected},
    {L"NORGATE-FOREX", L"Norgate Forex(Historic)", L"M", 1021, 0, kOfferedWhileNorgateConnected},
    {L"NORGATE-CONTFUTURES", L"Norgate Continuous Futures(Historic)", L"N", 1022, 0,
     kOfferedWhileNorgateConnected},
    {L"NORGATE-CASHCOMMODITIES", L"Norgate Cash Commodities(Historic)", L"O", 1023, 0,
     kOfferedWhileNorgateConnected},
    {L"NORGATE-FUTURES", L"Norgate Futures(Historic)", L"Z", 1024, 0, kOfferedWhileNorgateConnected},
    {L"NORGATE-AUWARRANT", L"Norgate AU Warrant(Historic)", L"R", 1033, 0, kOfferedWhileNorgateConnected},
    {L"NORGATE-AUETO", L"Norgate AU ETO(Historic)", L"x", 1034, 0, kOfferedWhileNorgateConnected},
    {L"NORGATE-CA", L"Norgate CA(Historic)", L"y", 1035, 0, kOfferedWhileNorgateConnected},
    {L"NORGATE-CAINDEX", L"Norgate CA Indexes(Historic)", L"z", 1036, 0, kOfferedWhileNorgateConnected},
};

constexpr SourceListRow kStockWatchSources[] = {
    {L"STOCKWATCH", L"StockWatch (Historic)", L"3", 1007, 0, kOfferedAlways},
    {L"STOCKWATCH-C", L"StockWatch CA (Historic)", L"C", 1008, 0, kOfferedAlways},
};

}  // namespace

std::span<const SourceListRow> DaySourceRows() { return kDaySources; }
std::span<const SourceListRow> HistoricServiceSourceRows() { return kHistoricServiceSources; }
std::span<const SourceListRow> NorgateSourceRows() { return kNorgateSources; }
std::span<const SourceListRow> StockWatchSourceRows() { return kStockWatchSources; }

}  // namespace jov::options
