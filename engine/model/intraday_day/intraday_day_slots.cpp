#include "engine/model/intraday_day/intraday_day_slots.h"

#include <cwchar>

namespace {
constexpr std::int32_t kMinutesPerDay = 1440;
}

CIntradayDaySlots::CIntradayDaySlots(std::int32_t interval, std::int32_t referenceHhmm, CIntradayHours hours)
    : interval_(interval < 1 ? 1 : interval),
      referenceTime_(interval_ == 1 ? 0 : referenceHhmm),
      hours_(hours) {
    if (interval_ == 1) {
        times_.resize(kMinutesPerDay);
        for (std::int32_t i = 0; i < kMinutesPerDay; ++i) times_[i] = HhmmOfMinute(i);
        return;
    }
    // The earliest time of the day that lies a whole number of intervals before the reference.
    startMinute_ = MinuteOfHhmm(referenceTime_) % interval_;
    const std::int32_t count = kMinutesPerDay / interval_ + (kMinutesPerDay % interval_ != 0 ? 1 : 0);
    times_.resize(count);
    for (std::int32_t i = 0; i < count; ++i)
        times_[i] = HhmmOfMinute((startMinute_ + i * interval_) % kMinutesPerDay);
}

std::int32_t CIntradayDaySlots::TimeOfSlot(std::int32_t slot) const {
    if (slot < 0) return times_.front();
    if (slot == SlotCount()) return 2400;
    if (slot > SlotCount()) return times_.back();
    return times_[slot];
}

std::int32_t ParseHhmm(const wchar_t* text, std::int32_t fallback, bool zeroIsFallback) {
    if (!text || std::wcslen(text) != 4) return fallback;
    std::int32_t value = 0;
    for (int i = 0; i < 4; ++i) {
        if (text[i] < L'0' || text[i] > L'9') return fallback;
        value = value * 10 + (text[i] - L'0');
    }
    if (value / 100 > 23 || value % 100 > 59) return fallback;
    if (zeroIsFallback && value == 0) return fallback;
    return value;
}
