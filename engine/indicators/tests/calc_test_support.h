#pragma once
// Bars, passes and column reads shared by the calculator tests.

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/database/date_index.h"
#include "engine/indicators/calc_base.h"

namespace jov::indicators::test {

struct TestBar {
    double open, close, high, low, volume;
    std::int32_t date;
};

// Bars on consecutive days from 2024-01-02 (a Tuesday; weekends included) with only closes.
inline std::vector<TestBar> CloseBars(const std::vector<double>& closes, std::int32_t firstDate = 45293) {
    std::vector<TestBar> bars;
    for (size_t i = 0; i < closes.size(); ++i)
        bars.push_back(
            {closes[i], closes[i], closes[i], closes[i], 0.0, firstDate + static_cast<std::int32_t>(i)});
    return bars;
}

// A deterministic random walk of 500 trading days (weekdays only) with proper highs, lows,
// opens and volumes, flat stretches and gaps included.
inline std::vector<TestBar> WalkBars(size_t count = 500) {
    std::vector<TestBar> bars;
    std::uint64_t seed = 0x9E3779B97F4A7C15ull;
    const auto next = [&] {
        seed ^= seed << 13;
        seed ^= seed >> 7;
        seed ^= seed << 17;
        return static_cast<double>(seed % 1000000) / 1000000.0;
    };
    double close = 100.0;
    std::int32_t date = 45293;
    for (size_t i = 0; i < count; ++i) {
        const double open = close * (1.0 + (next() - 0.5) * 0.02);
        close = std::max(1.0, close * (1.0 + (next() - 0.5) * 0.06));
        const bool flat = i % 97 == 50;
        const double high = flat ? close : std::max(open, close) * (1.0 + next() * 0.02);
        const double low = flat ? close : std::min(open, close) * (1.0 - next() * 0.02);
        bars.push_back({flat ? close : open, close, high, low, std::floor(1000.0 + next() * 100000.0), date});
        date += (date % 7 == 6) ? 3 : 1;  // OLE day 6 is a Friday
    }
    return bars;
}

// Runs one stored pass over the bars; every bar's day also enters the date index when given.
inline void RunPass(CCalcBase& calculator, const std::vector<TestBar>& bars, CDateIndex* index = nullptr) {
    calculator.Begin(true);
    std::int32_t position = 0;
    for (const TestBar& bar : bars) {
        if (index) index->AddDay(bar.date, ++position);
        calculator.AddBar(bar.open, bar.close, bar.high, bar.low, bar.volume, bar.date);
    }
    if (index) calculator.SetDateIndex(index);
    calculator.Finish();
}

// The stored column (1-based) of every bar, oldest first.
inline std::vector<double> Column(const CCalcBase& calculator, std::int32_t column) {
    std::vector<double> values;
    const CCalcBaseData* state = calculator.State();
    for (std::int32_t row = 0; state && row < state->RowCount(); ++row)
        values.push_back(state->Value(row, column));
    return values;
}

template <typename Calculator>
std::unique_ptr<Calculator> Make(std::int32_t p0, std::int32_t p1 = 0, std::int32_t p2 = 0,
                                 std::int32_t p3 = 0, std::int32_t p4 = 0) {
    return std::make_unique<Calculator>(CCalcParamBlock{p0, p1, p2, p3, p4, -1});
}

}  // namespace jov::indicators::test
