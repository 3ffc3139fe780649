// The intraday kinds of the bar set: every bar lands in the one-minute slot of its day's series.

#include <algorithm>
#include <cmath>

#include "engine/core/number_helpers.h"
#include "engine/model/bars/historic_bar_set.h"

bool CHistoricBarSet::AddIntradayBar(const CHistoricBar& bar) {
    const auto day = WholeInt32OrZero(std::trunc(bar.dateTime));
    if (!currentSeries_ || day != currentDay_) {
        currentDay_ = day;
        TrimDaysFrom(day);
        daySeries_.push_back(std::make_unique<CIntradayDay>(day));
        currentSeries_ = daySeries_.back().get();
        ++seriesCount;
    }
    CIntradayDay& series = *currentSeries_;
    const std::int32_t slot = series.SlotOfTime(bar.dateTime) - series.Base();
    if (slot < 0 || slot >= series.barCount) return false;
    const bool noPrices = bar.open == 0 && bar.high == 0 && bar.low == 0 && bar.close == 0;
    const double intervalVolume = noPrices ? 0.0 : bar.intervalVolume;
    CIntradayBar& held = series.bars[slot];
    if (series.present[slot] && held.open == bar.open && held.close == bar.close && held.high == bar.high &&
        held.low == bar.low && held.volume == intervalVolume && held.runningVolume == bar.volume)
        return false;
    series.present[slot] = 1;
    held.open = bar.open;
    held.close = bar.close;
    held.high = bar.high;
    held.low = bar.low;
    held.volume = intervalVolume;
    held.runningVolume = bar.volume;
    series.previousRunningVolume = bar.volume;
    if (series.first == -1) {
        series.first = slot;
        ++series.closedBars;
    }
    if (slot > series.last) {
        series.last = series.lastClosed = slot;
        ++series.closedBars;
    }
    Widen(day);
    return true;
}

void CHistoricBarSet::TrimDaysFrom(std::int32_t day) {
    while (!daySeries_.empty() && daySeries_.back()->day >= day) {
        if (daySeries_.back().get() == currentSeries_) currentSeries_ = nullptr;
        daySeries_.pop_back();
    }
}

void CHistoricBarSet::AccumulateIntradayVolume() {
    if (!IsIntradayKind(Kind)) return;
    for (const auto& series : daySeries_) {
        if (series->first < 0) continue;
        double sum = 0;
        for (std::int32_t slot = series->first; slot <= series->last && slot < series->barCount; ++slot) {
            if (!series->present[slot]) continue;
            sum += series->bars[slot].volume;
            series->bars[slot].runningVolume = sum;
        }
    }
}

void CHistoricBarSet::DropOldIntraday() {
    constexpr std::int32_t kCurrentDayKind = 8;
    if (!IsIntradayKind(Kind)) return;
    AccumulateIntradayVolume();
    if (daySeries_.empty()) return;
    // A reply may reach back before the range asked for (a request from the month's first day,
    // extended hours of the day before): those days are not part of the answer.
    const std::int32_t firstKept = Kind == kCurrentDayKind ? daySeries_.back()->day : RequestedStart;
    const auto kept = std::find_if(daySeries_.begin(), daySeries_.end(),
                                   [firstKept](const auto& series) { return series->day >= firstKept; });
    if (kept == daySeries_.end()) {
        currentSeries_ = nullptr;
        currentDay_ = -1;
        daySeries_.clear();
        return;
    }
    daySeries_.erase(daySeries_.begin(), kept);
    FirstDay = daySeries_.front()->day;
}

void CHistoricBarSet::DropFirstDay() {
    if (daySeries_.empty()) return;
    if (daySeries_.front().get() == currentSeries_) {
        currentSeries_ = nullptr;
        currentDay_ = -1;
    }
    daySeries_.erase(daySeries_.begin());
}

std::vector<std::unique_ptr<CIntradayDay>> CHistoricBarSet::TakeDaySeries() {
    currentSeries_ = nullptr;
    currentDay_ = -1;
    return std::move(daySeries_);
}
