#pragma once
// The calculators of intraday bars: made on the first request for their key beside the bars
// of a symbol (the real-time ring of the day, series 0, or the stored bars of one interval,
// series 0 to 3), never deferred and never stored. The key holds the series, the indicator kind
// and the five parameters, not the field, so every field of one kind with the same numbers
// shares one calculator.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "engine/indicators/calc_base.h"

struct IntradayCalcKey {
    std::int32_t series = 0;
    std::int32_t kind = -1;
    CCalcParamBlock block;
};

// "series!kind!p0!p1!p2!p3!p4", each a decimal number.
std::string MakeIntradayCalcKey(std::int32_t series, std::int32_t kind, const CCalcParamBlock& block);
// The parts of a key; nothing for a text that is no key.
std::optional<IntradayCalcKey> ParseIntradayCalcKey(const std::string& key);

// A new calculator of the kind (its owner begins it to keep its rows in memory, without a
// store); null for a kind outside 1 to 52 and for the system quality number, which intraday bars
// do not answer. Stored bars date their rows with the time of day.
std::unique_ptr<CCalcBase> CreateIntradayCalculator(std::int32_t kind, const CCalcParamBlock& block,
                                                    bool storedBars);
