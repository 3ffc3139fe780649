#include "engine/model/intraday_day/intraday_day.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/com/ole_date.h"

namespace {

constexpr std::int32_t kMinutesPerDay = 1440;

// Minute of the day of an OLE date-time, rounded to the second first so that 09:30 stored as
// 09:29:59.9999 stays 09:30.
std::int32_t MinuteOfTime(double time) {
    double fraction = std::fabs(time - std::trunc(time));
    long long seconds = std::llround(fraction * 86400.0);
    if (seconds >= 86400) seconds = 86399;
    return static_cast<std::int32_t>(seconds / 60);
}

}  // namespace

const CIntradayDaySlots& OneMinuteSlots() {
    static const CIntradayDaySlots table(1, 0);
    return table;
}

CIntradayDay::CIntradayDay(std::int32_t dayNumber, const CIntradayDaySlots* table)
    : day(dayNumber), slots(table ? table : &OneMinuteSlots()) {
    interval = slots->Interval();
    Resize(kMinutesPerDay);
}

void CIntradayDay::Resize(std::int32_t count) {
    barCount = count < 0 ? 0 : count;
    bars.assign(barCount, CIntradayBar{});
    present.assign(barCount, 0);
}

void CIntradayDay::SetSlots(const CIntradayDaySlots* table) {
    const CIntradayDaySlots* chosen = table ? table : &OneMinuteSlots();
    // Another grid may bring other regular hours.
    if (chosen != slots) statisticsDone_ = false;
    slots = chosen;
    interval = slots->Interval();
}

std::unique_ptr<CIntradayDay> CIntradayDay::Copy(const CIntradayDay& source, bool rebase) {
    auto copy = std::make_unique<CIntradayDay>(source.day, source.slots);
    copy->live = source.live;
    copy->nextKeyBar = source.nextKeyBar;
    copy->closedBars = source.closedBars;
    copy->previousRunningVolume = source.previousRunningVolume;
    copy->priorDayRunningVolume = source.priorDayRunningVolume;
    const std::int32_t sourceBase = source.Base();
    const std::int32_t lastSlot =
        source.first < 0 || source.last < 0 ? -1 : source.LastBarIndex() + sourceBase;
    // Slot of the source's last closed bar (-1 none).
    const std::int32_t lastClosedSlot = source.lastClosed < 0 ? -1
                                        : source.rebased      ? source.lastClosed + sourceBase
                                                              : source.lastClosed;
    if (rebase) {
        // Every slot from the source's first on, and one more for the end of the grid.
        copy->first = std::max(source.first, 0);
        copy->Resize(source.first == -1 ? source.slots->SlotCount()
                                        : source.slots->SlotCount() + 1 - source.first);
        const std::int32_t base = copy->Base();
        copy->last = lastSlot < 0 ? -1 : lastSlot - base;
        copy->lastClosed = lastClosedSlot < 0 ? -1 : lastClosedSlot - base;
        copy->nextKeyBar = 0;
        copy->rebased = true;
    } else {
        // The stored form: the slots from the first to the last bar.
        copy->first = source.first < 0 ? -1 : source.first;
        copy->last = lastSlot;
        copy->lastClosed = lastClosedSlot;
        copy->Resize(source.first < 0 || lastSlot < source.first ? 0 : lastSlot - source.first + 1);
    }
    const std::int32_t base = copy->Base();
    for (std::int32_t i = 0; i < copy->barCount; ++i) {
        const std::int32_t from = i + base - sourceBase;
        if (from < 0 || from >= source.barCount) continue;
        copy->bars[i] = source.bars[from];
        copy->present[i] = source.present[from];
    }
    copy->ComputeStatistics();
    return copy;
}

std::unique_ptr<CIntradayDay> CIntradayDay::Group(const CIntradayDay& source,
                                                  const CIntradayDaySlots& table) {
    auto grouped = std::make_unique<CIntradayDay>(source.day, &table);
    grouped->live = source.live;
    grouped->previousRunningVolume = source.previousRunningVolume;
    grouped->priorDayRunningVolume = source.priorDayRunningVolume;
    grouped->rebased = source.rebased;
    grouped->closedBars = 0;
    if (source.rebased) grouped->nextKeyBar = 0;
    // A rebased day keeps bar = slot; a compact one starts on the slot of the source's bar 0.
    const std::int32_t firstSlot = std::max(0, table.SlotOfMinute(MinuteOfHhmm(source.BarTime(0))));
    const std::int32_t base = source.rebased ? 0 : firstSlot;
    grouped->first = source.rebased ? 0 : firstSlot;
    std::int32_t count = source.barCount / table.Interval() + 10;
    if (source.rebased) count = std::max(count, table.SlotCount() + 1);
    grouped->Resize(count);
    std::int32_t lastWithData = -1;
    const std::int32_t sourceEnd = std::min(source.LastBarIndex(), source.barCount - 1);
    for (std::int32_t i = 0; i <= sourceEnd; ++i) {
        if (!source.present[i]) continue;
        const std::int32_t target = table.SlotOfMinute(MinuteOfHhmm(source.BarTime(i))) - base;
        if (target < 0 || target >= count) continue;
        CIntradayBar& bar = grouped->bars[target];
        const CIntradayBar& from = source.bars[i];
        if (!grouped->present[target]) {
            bar = from;
            grouped->present[target] = 1;
            ++grouped->closedBars;
        } else {
            bar.close = from.close;
            bar.runningVolume = from.runningVolume;
            bar.high = std::max(bar.high, from.high);
            bar.low = std::min(bar.low, from.low);
            bar.volume += from.volume;
        }
        lastWithData = std::max(lastWithData, target);
    }
    if (lastWithData < 0) {
        grouped->first = source.rebased ? 0 : -1;
        grouped->closedBars = -1;
        if (!source.rebased) grouped->Resize(0);
    } else if (source.rebased) {
        grouped->last = grouped->lastClosed = lastWithData;
        // A live day's bar in progress is not completed yet.
        if (source.live) --grouped->closedBars;
    } else {
        grouped->last = grouped->lastClosed = firstSlot + lastWithData;
        grouped->bars.resize(lastWithData + 1);
        grouped->present.resize(lastWithData + 1);
        grouped->barCount = lastWithData + 1;
    }
    grouped->ComputeStatistics();
    return grouped;
}

std::int32_t CIntradayDay::LastBarIndex() const {
    if (last < 0) return -1;
    return rebased ? last : last - Base();
}

std::int32_t CIntradayDay::BarTime(std::int32_t bar) const { return slots->TimeOfSlot(bar + Base()); }

std::int32_t CIntradayDay::BarOfHhmm(std::int32_t hhmm) const {
    return slots->SlotOfMinute(MinuteOfHhmm(hhmm)) - Base();
}

std::int32_t CIntradayDay::BarWithDataAtOrBefore(std::int32_t bar) const {
    for (std::int32_t i = std::min(bar, barCount - 1); i >= 0; --i)
        if (present[i]) return i;
    return -1;
}

std::int32_t CIntradayDay::SlotOfTime(double time) {
    const std::int32_t minute = MinuteOfTime(time);
    lastTickTime = HhmmOfMinute(minute);
    return slots->SlotOfMinute(minute);
}

bool CIntradayDay::AddTick(double time, double price, double runningVolume) {
    if (std::floor(time) < day) return false;
    const std::int32_t c = SlotOfTime(time) - Base();
    if (c < 0 || c >= barCount) return false;
    std::int32_t e = c - 1;
    while (e >= 0 && !present[e]) --e;
    const double before = e >= 0 ? bars[e].runningVolume
                          : (priorDayRunningVolume > 0 && priorDayRunningVolume <= runningVolume)
                              ? priorDayRunningVolume
                              : 0.0;
    if (c < last) {
        present[c < lastClosed ? c : last] = 1;
        return false;
    }
    CIntradayBar& bar = bars[c];
    if (c == last) {
        bar.close = price;
        bar.high = std::max(bar.high, price);
        bar.low = std::min(bar.low, price);
        bar.volume = runningVolume - before;
        bar.runningVolume = runningVolume;
        UpdateVwap(c, false);
        present[c] = 1;
        return false;
    }
    if (live && nextKeyBar == -1) nextKeyBar = c;
    ++closedBars;
    const std::int32_t previous = last;
    last = lastClosed = c;
    if (first == -1) first = c;
    bar.open = bar.close = bar.high = bar.low = price;
    bar.volume = runningVolume - before;
    bar.runningVolume = runningVolume;
    previousRunningVolume = e >= 0 ? bars[e].runningVolume : 0.0;
    present[c] = 1;
    if (previous >= 0 && previous < barCount && present[previous]) UpdateVwap(previous, true);
    UpdateVwap(c, false);
    return true;
}

void CIntradayDay::UpdateVwap(std::int32_t index, bool commit) {
    CIntradayBar& bar = bars[index];
    double volume = dayVolume_ + bar.volume;
    double typical = dayTypicalVolume_ + bar.TypicalPrice() * bar.volume;
    double regularVolume = regularVolume_, regularTypical = regularTypicalVolume_;
    if (InRegularHours(index)) {
        regularVolume += bar.volume;
        regularTypical += bar.TypicalPrice() * bar.volume;
    }
    bar.vwap = volume != 0 ? typical / volume : 0.0;
    bar.regularVwap = regularVolume != 0 ? regularTypical / regularVolume : 0.0;
    if (commit) {
        dayVolume_ = volume;
        dayTypicalVolume_ = typical;
        regularVolume_ = regularVolume;
        regularTypicalVolume_ = regularTypical;
    }
}

void CIntradayDay::ComputeStatistics() {
    if (statisticsDone_) return;
    statisticsDone_ = true;
    const CIntradayHours& hours = slots->Hours();
    const std::int32_t offset = Base();
    regularFirst = std::max(0, slots->SlotOfMinute(hours.startMinute) - offset);
    regularEnd = slots->SlotOfMinute(hours.endMinute) - offset + 1;
    regularSlots = 0;
    regularBarsWithData = 0;
    for (std::int32_t i = regularFirst; i < std::min(barCount, regularEnd); ++i) {
        ++regularSlots;
        if (present[i]) ++regularBarsWithData;
    }
    dayVolume_ = dayTypicalVolume_ = regularVolume_ = regularTypicalVolume_ = 0;
    const std::int32_t end = std::min(LastBarIndex(), barCount - 1);
    for (std::int32_t i = 0; i <= end; ++i)
        if (present[i]) UpdateVwap(i, true);
}

void CIntradayDay::CloseDay() {
    ++last;
    ++lastClosed;
    ++closedBars;
}

void CIntradayDay::SplitVolume(std::int32_t end) {
    if (end == splitPosition_ && end != LastBarIndex()) return;
    splitPosition_ = end;
    splitTotal_ = splitAdjustedTotal_ = splitAdjusted_ = splitNonQualified_ = 0;
    for (std::int32_t i = 0; i <= end && i < barCount; ++i) {
        splitTotal_ += bars[i].runningVolume;
        splitAdjustedTotal_ += bars[i].volume;
        if (present[i] && bars[i].runningVolume != splitAdjustedTotal_) {
            splitNonQualified_ = bars[i].runningVolume - splitAdjustedTotal_;
            splitAdjustedTotal_ = bars[i].runningVolume;
            splitAdjusted_ = bars[i].volume + splitNonQualified_;
        } else {
            splitNonQualified_ = splitAdjusted_ = 0;
        }
    }
}

double CIntradayDay::GetValue(std::int32_t fieldId, std::int32_t bar, std::int32_t requestedBar,
                              std::int32_t kind) {
    if (bar < 0 || bar >= barCount) return 0;
    // A requested bar without data answers with the time asked for and the last close.
    const bool filled = requestedBar >= 0 && bar < requestedBar;
    const std::int32_t timeBar = filled ? requestedBar : bar;
    const CIntradayBar& b = bars[bar];
    switch (fieldId) {
        case 5001:
        case 80005: {
            const std::int32_t minute = MinuteOfHhmm(BarTime(timeBar));
            return day + minute / 1440.0;
        }
        case 80006:
            return BarTime(timeBar);
        case 5011:
        case 80001:
            return filled ? b.close : b.open;
        case 5012:
        case 80000:
            return b.close;
        case 5013:
        case 80002:
            return filled ? b.close : b.high;
        case 5014:
        case 80003:
            return filled ? b.close : b.low;
        case 5008:
        case 80004:
            return filled ? 0 : b.volume;
        case 5009:
        case 80007:
            return filled ? 0 : b.runningVolume;
        case 5015:
            return present[bar] ? splitTotal_ : 0;
        case 5018:
            return present[bar] ? splitAdjustedTotal_ : 0;
        case 5016:
            SplitVolume(bar);
            return splitAdjusted_;
        case 5017:
            SplitVolume(bar);
            return splitNonQualified_;
        case 80037:
            return filled ? 0 : b.TypicalPrice();
        case 80038:
            return filled ? 0 : (kind == 0 || kind == 2 ? b.regularVwap : b.vwap);
        default:
            return 0;
    }
}

bool CIntradayDay::AnswerValue(std::int32_t fieldId, std::int32_t time, std::int32_t kind,
                               std::int32_t periodsBack, double& value) {
    std::int32_t requested;
    if (time < 0) {
        const std::int32_t end = kind == 0 ? std::min(barCount, regularEnd) : barCount;
        requested = end + time;
    } else if (time < 1) {
        return false;
    } else {
        requested = BarOfHhmm(time);
    }
    const std::int32_t bar = BarWithDataAtOrBefore(requested);
    if (bar < 0) return false;
    if (fieldId == 80031) {
        if (periodsBack < 1) {
            value = periodsBack;
        } else if (kind != 0) {
            value = rebased ? bar - nextKeyBar : bar - barCount + 1;
        } else {
            value = rebased ? bar - std::min(nextKeyBar, regularEnd) : bar - regularEnd;
        }
        return true;
    }
    value = GetValue(fieldId, bar, requested, kind);
    return true;
}

void CIntradayDay::AppendCsv(std::string& out) const {
    jov::com::OleDateParts date;
    if (!jov::com::OleDateToParts(static_cast<double>(day), date)) return;
    char line[256];
    const std::int32_t end = std::min(LastBarIndex(), barCount);
    for (std::int32_t i = 0; i < end; ++i) {
        if (!present[i]) continue;
        const std::int32_t hhmm = BarTime(i);
        const CIntradayBar& b = bars[i];
        std::snprintf(line, sizeof line, "%04d-%02d-%02d %02d:%02d, %.5f, %.5f,%.5f,%.5f,%.0f\n", date.year,
                      date.month, date.day, hhmm / 100, hhmm % 100, b.open, b.high, b.low, b.close, b.volume);
        out += line;
    }
}
