#pragma once
// CStockWatchDataMember: one line of a Stockwatch market-day file, the day's bar of one symbol:
// symbol, date, exchange, open, high, low, close, a further value, volume, number of trades,
// comma-separated. Empty fields are skipped, so the values after one move forward.

#include <cstdint>

#include "platform/win/cstring.h"

class CStockWatchDataMember {
  public:
    // Fills the member from the line (numbers that are absent or not numeric are 0) and gives
    // the symbol, cut to 78 characters.
    void ParseLine(const CString& line, CString& symbol);
    // All four prices 0: a line without a trade.
    bool HasNoPrices() const { return open == 0 && high == 0 && low == 0 && close == 0; }

    double open = 0;
    double close = 0;
    double high = 0;
    double low = 0;
    double volume = 0;
    double furtherValue = 0;
    wchar_t exchange = 0;
    std::int32_t day = 0;
    std::int32_t numberOfTrades = 0;
};
