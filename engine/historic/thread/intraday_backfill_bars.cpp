#include "engine/historic/thread/intraday_backfill_bars.h"

std::vector<CIntradayBackfillBar> BackfillBarsOf(const CHistoricBarSet& bars) {
    std::vector<CIntradayBackfillBar> out;
    out.reserve(bars.Bars().size());
    for (const auto& bar : bars.Bars()) {
        CIntradayBackfillBar item;
        item.time = bar->dateTime;
        if (bar->high == 0 && bar->low == 0 && bar->open == 0 && bar->close == 0) {
            // A tick: last, bid and ask.
            item.price = bar->adjustedLow;
            item.bid = bar->adjustedClose;
            item.ask = bar->adjustedHigh;
            item.size = bar->lastSize;
            item.cumulativeVolume = bar->volume;
        } else {
            item.price = bar->close;
            item.open = bar->open;
            item.high = bar->high;
            item.low = bar->low;
            item.close = bar->close;
            item.cumulativeVolume = bar->volume;
            item.barVolume = bar->periodVolume;
        }
        out.push_back(item);
    }
    return out;
}
