#include "engine/model/bars/historic_bar_set.h"

#include <cmath>

#include "engine/model/bars/historic_settings.h"

namespace {

constexpr std::int32_t kYahoo = 1001;
constexpr std::int32_t kInteractiveBrokers = 1004;

bool IsEmptyBar(const CHistoricBar& bar) {
    return bar.high == 0.0 && bar.low == 0.0 && bar.open == 0.0 && bar.volume == 0.0 && !(bar.close > 0.0);
}

}  // namespace

void CHistoricBarSet::Widen(std::int32_t day) {
    if (FirstDay == 0 || day < FirstDay) FirstDay = day;
    if (LastDay == 0 || day > LastDay) LastDay = day;
}

bool CHistoricBarSet::AddBar(std::unique_ptr<CHistoricBar> bar) {
    if (!bar) return false;
    if (IsRawKind()) {
        Widen(bar->day);
        bars_.push_back(std::move(bar));
        return true;
    }
    if (IsIntradayKind(Kind)) return AddIntradayBar(*bar);
    return AddDatedBar(std::move(bar));
}

bool CHistoricBarSet::AddDatedBar(std::unique_ptr<CHistoricBar> bar) {
    if (completeBeforeDay_ == 0)
        completeBeforeDay_ = static_cast<std::int32_t>(std::floor(jov::historic::ExchangeNow()));
    if (bar->day >= completeBeforeDay_ && !jov::historic::IsDayComplete(bar->day, sourceId)) return false;
    if (IsEmptyBar(*bar)) return false;
    if (sourceId == kYahoo && RejectZeroVolume && bar->volume == 0.0) return false;
    if (bars_.empty()) {
        Widen(bar->day);
        bars_.push_back(std::move(bar));
        return true;
    }
    if (sourceId == kInteractiveBrokers && bar->day == LastDay) {
        // A second bar for the last day is a later part of the same day.
        CHistoricBar& last = *bars_.back();
        if (bar->high > last.high) last.high = bar->high;
        if (bar->low < last.low) last.low = bar->low;
        last.close = bar->close;
        last.volume += bar->volume;
        return false;
    }
    if (bar->day > LastDay) {
        Widen(bar->day);
        bars_.push_back(std::move(bar));
        return true;
    }
    if (bar->day < FirstDay) {
        Widen(bar->day);
        bars_.push_front(std::move(bar));
        return true;
    }
    // A repeated first or last day is accepted without a second copy; a day inside is refused.
    return bar->day == FirstDay || bar->day == LastDay;
}

void CHistoricBarSet::EvaluateGap() {
    std::int32_t limit = 21;
    if (IsWeeklyKind(Kind)) limit = 80;
    if (IsMonthlyKind(Kind)) limit = 300;
    Status = kNothingNotable;
    const std::int32_t count = BarCount();
    bool decided = false;
    if (count <= 1) {
        if (LastDay - FirstDay >= limit) {
            Status = kSingleBarWideSpan;
            Complete = true;
            decided = true;
        } else if (count == 0 && FirstDay == 0 && LastDay == 0) {
            Status = kNoBar;
            Complete = true;
            decided = true;
        }
    }
    if (!decided) {
        if (LastDay > 0 && FirstDay == LastDay) {
            Status = kOneDay;
            Complete = true;
        } else if (RequestedStart > 0 && FirstDay > 0) {
            Status = kNearRequestedStart;
            if (FirstDay - RequestedStart > limit) {
                Status = kLaterThanRequestedStart;
                Complete = true;
            }
        } else if (RequestedSpan > 0 && Kind != 4) {
            std::int32_t expected = RequestedSpan;
            if (IsWeeklyKind(Kind)) expected = RequestedSpan / 7 + 4;
            if (IsMonthlyKind(Kind)) expected = RequestedSpan / 30 + 4;
            if (count < expected) {
                Status = kFewerThanSpan;
                Complete = true;
            }
        }
    }
    // These sources always answer a request in full.
    if (sourceId == kInteractiveBrokers || jov::historic::IsPremiumDataSource(sourceId)) Complete = true;
}

void CHistoricBarSet::ApplySourceSettings() {
    if (sourceId == kYahoo &&
        jov::historic::HistoricLongSetting(jov::historic::setting::kYahooIgnoreZeroVolume) == 1)
        RejectZeroVolume = true;
}

void CHistoricBarSet::Clear() {
    bars_.clear();
    dividends_.clear();
    splits_.clear();
    dividendList.clear();
    splitList.clear();
    symbolBlock.reset();
    tradier.reset();
    ownServiceBlock.reset();
    daySeries_.clear();
    currentSeries_ = nullptr;
    currentDay_ = -1;
    eodhdExtras.reset();
}
