#pragma once
// Norgate bars into a historical bar set. The bridge hands bars out in two records of the same
// shape (its synchronous container and its threaded results); both are taken the same way.

#include <cstdint>
#include <memory>

#include "engine/model/bars/historic_bar.h"
#include "engine/model/bars/historic_bar_set.h"

// Adds the bars (oldest first) and spans the set from the first to the last bar's day.
template <class NorgateBarRecord>
void AddNorgateBars(CHistoricBarSet& set, const NorgateBarRecord* bars, std::int32_t count) {
    if (!bars || count <= 0) return;
    for (std::int32_t i = 0; i < count; ++i) {
        const NorgateBarRecord& from = bars[i];
        auto bar = std::make_unique<CHistoricBar>();
        bar->Set(from.date, from.open, from.high, from.low, from.close, from.volume, 0, 0.0);
        bar->day = static_cast<std::int32_t>(from.date);
        set.AddBar(std::move(bar));
    }
    set.FirstDay = static_cast<std::int32_t>(bars[0].date);
    set.LastDay = static_cast<std::int32_t>(bars[count - 1].date);
}
