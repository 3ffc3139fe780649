#pragma once
// The source entries that the programs offering source lists share, in the order every list
// holds them. A program builds its lists from these runs and the entries of its own between
// them; each row's switch decides whether the program offers it.

#include <span>

#include "common/settings/source_list.h"

namespace jov::options {

// Real-time: IQFEED and IB, then the services offered by their day switches (Schwab, Tiingo,
// EODHD, FMP, CoinMarketCap, Tradier).
std::span<const SourceListRow> DaySourceRows();
// Historic: Yahoo, IQFEED and IB, then the services offered by their historic switches.
std::span<const SourceListRow> HistoricServiceSourceRows();
// Historic: the Norgate databases, offered while Norgate is connected.
std::span<const SourceListRow> NorgateSourceRows();
// Historic: the StockWatch files.
std::span<const SourceListRow> StockWatchSourceRows();

}  // namespace jov::options
