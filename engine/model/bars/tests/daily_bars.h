#pragma once
// A retrieval's daily bars for tests: one bar a day from `first`, each close from the list with
// its high one above and its low one below.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/model/bars/historic_bar.h"
#include "engine/model/bars/historic_bar_set.h"
#include "platform/win/cstring.h"

namespace jov::historic::test {

inline std::unique_ptr<CHistoricBarSet> DailyBars(const CString& symbol, std::int32_t first,
                                                  const std::vector<double>& closes) {
    auto set = std::make_unique<CHistoricBarSet>();
    set->symbol = symbol;
    set->Kind = 1;
    for (size_t i = 0; i < closes.size(); ++i) {
        auto bar = std::make_unique<CHistoricBar>();
        const double c = closes[i];
        bar->Set(first + static_cast<std::int32_t>(i), c, c + 1, c - 1, c, 1000, 10, 0);
        set->AddBar(std::move(bar));
    }
    set->FirstDay = first;
    set->LastDay = first + static_cast<std::int32_t>(closes.size()) - 1;
    return set;
}

}  // namespace jov::historic::test
