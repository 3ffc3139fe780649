#pragma once
// Turns one comma-separated history line of a provider into a bar. The layout number says which
// column goes to which bar field; the parser knows nothing of requests or bar sets. A bar whose
// day is 0 or less is the caller's to discard.

#include <cstdint>
#include <memory>
#include <string_view>

#include "engine/model/bars/historic_bar.h"
#include "platform/win/cstring.h"

class CCsvCacheFile;

// Layouts of ParseHistoricBarLine.
enum HistoricLineLayout : std::int32_t {
    kLayoutGenericCsv = 0,  // date, open, high, low, close, adjusted close, volume
    kLayoutTiingoDaily =
        1,  // date, close, high, low, open, volume, adjusted close/high/low/open/volume, dividend, split
    kLayoutWebHistory = 2,      // date, open, high, low, close, volume
    kLayoutIntervalPrices = 3,  // "a" + Unix seconds or an offset, close, high, low, open, volume
    kLayoutStockwatch = 5,      // symbol, date, code, open, high, low, close, adjusted volume, volume, count
    kLayoutEodhdDaily = 9,      // date, open, high, low, close, adjusted close, volume
    kLayoutEodhdSplitAdjusted = 10,  // date, open, high, low, close (also adjusted), volume
    kLayoutEodhdBond = 11,           // date, price, yield, volume
    kLayoutEodhdIntraday = 12,       // timestamp, GMT offset, date and time, open, high, low, close, volume
    kLayoutIntradayCache = 13,       // date and time, open, high, low, close, volume
};

// Layouts of ParseHistoricBarCsvRow.
enum HistoricCsvRowLayout : std::int32_t {
    kCsvLayoutFmpDaily = 14,   // date, open, high, low, close, adjusted close, volume; cell 10 the VWAP
    kCsvLayoutFmpBulk = 16,    // symbol, date, open, low, high, unadjusted close, close, volume
    kCsvLayoutFmpMinute = 17,  // date and time, open, high, low, close, volume
};

// One record of a Tradier time-sales reply as its client read it.
struct CTimeSaleRecord {
    double dateTime = 0.0;
    double open = 0.0;
    double high = 0.0;
    double low = 0.0;
    double close = 0.0;
    double volume = 0.0;
    double vwap = 0.0;
};

// One line without its line feed. Empty fields produce no token: later columns move left.
// An unknown layout gives a bar with day 0.
// Layout 3 leaves an offset date as the plain number (a day below 1001 after truncation), for
// the connection to resolve against the last absolute line.
// Layout 12 takes a date-time of GMT offset 0 as UTC and moves it to exchange time.
std::unique_ptr<CHistoricBar> ParseHistoricBarLine(const CString& line, std::int32_t layout);
// The same for a narrow (UTF-8) line: one field per column, ISO dates, plain numbers and symbol
// texts are read directly; any other line goes through the wide parser, with the same result.
// Layout 16 reads a line of FMP's bulk end-of-day file as ParseHistoricBarCsvRow reads its row.
std::unique_ptr<CHistoricBar> ParseHistoricBarLine(std::string_view line, std::int32_t layout);

// One row (from 0) of a CSV table; an unknown layout gives a bar with day 0.
std::unique_ptr<CHistoricBar> ParseHistoricBarCsvRow(CCsvCacheFile& table, int row, std::int32_t layout);

// The record's volume is the bar's interval volume: time-sales are intraday bars.
std::unique_ptr<CHistoricBar> BarFromTimeSale(const CTimeSaleRecord& record);
