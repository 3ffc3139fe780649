#pragma once
// Turns one comma-separated history line of a provider into a bar. The layout number says which
// column goes to which bar field; the parser knows nothing of requests or bar sets. A bar whose
// day is 0 or less is the caller's to discard.

#include <cstdint>
#include <memory>

#include "engine/historic/bars/historic_bar.h"
#include "platform/win/cstring.h"

// Layouts of ParseHistoricBarLine.
enum HistoricLineLayout : std::int32_t {
    kLayoutGenericCsv = 0,   // date, open, high, low, close, adjusted close, volume
    kLayoutTiingoDaily = 1,  // date, close, high, low, open, volume, adjusted close/high/low/open/volume, dividend, split
    kLayoutWebHistory = 2,   // date, open, high, low, close, volume
    kLayoutEodhdDaily = 9,   // date, open, high, low, close, adjusted close, volume
    kLayoutEodhdSplitAdjusted = 10,  // date, open, high, low, close (also adjusted), volume
    kLayoutEodhdBond = 11,           // date, price, yield, volume
};

// One line without its line feed. Empty fields produce no token: later columns move left.
// An unknown layout gives a bar with day 0.
std::unique_ptr<CHistoricBar> ParseHistoricBarLine(const CString& line, std::int32_t layout);
