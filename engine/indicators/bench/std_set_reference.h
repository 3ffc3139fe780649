#pragma once
// The standard indicator set's 42 indicators as plain loops over arrays, one function per
// indicator, written apart from the calculator classes: the yardstick of the set's benchmark.
// Each output is named by the place of its calculator in the set and the output column.

#include <cstdint>
#include <vector>

namespace jov::bench {

struct Series {
    std::vector<double> open, close, high, low, volume;
    int Count() const { return static_cast<int>(close.size()); }
};

struct ReferenceOutput {
    int calculator;  // the place in the set (0 to 41)
    int column;      // 1-based output column
    std::vector<double> values;
};

// Every stored output of the set's calculators with the settings' defaults, bar by bar.
std::vector<ReferenceOutput> ReferencePass(const Series& bars);

// The columns the set writes itself: the last positive close before the bar, the change from it
// and the change in percent to two decimals (0 without a positive close on either side).
struct ChangeColumns {
    std::vector<double> priorClose, change, changePercent;
};
ChangeColumns ReferenceChanges(const Series& bars);

}  // namespace jov::bench
