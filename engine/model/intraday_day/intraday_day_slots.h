#pragma once
// The bar grid of one bar interval: the clock time (HHMM) of every slot of a day, aligned to a
// reference time, and the regular trading hours that the days on this grid compute their
// regular-hours statistics for. One table serves every day of its interval.

#include <cstdint>
#include <vector>

struct CIntradayHours {
    // Minutes of the day: first minute of regular trading and its last minute (inclusive).
    std::int32_t startMinute = 9 * 60 + 30;
    std::int32_t endMinute = 15 * 60 + 59;
};

class CIntradayDaySlots {
  public:
    // `referenceHhmm` aligns the grid of intervals above one minute (0000 when not four digits).
    CIntradayDaySlots(std::int32_t interval, std::int32_t referenceHhmm, CIntradayHours hours = {});

    std::int32_t SlotCount() const { return static_cast<std::int32_t>(times_.size()); }
    std::int32_t Interval() const { return interval_; }
    std::int32_t ReferenceTime() const { return referenceTime_; }
    std::int32_t StartMinute() const { return startMinute_; }
    const CIntradayHours& Hours() const { return hours_; }
    // HHMM of the slot; the slot count itself is 2400 (the grid's end), beyond it the last slot.
    std::int32_t TimeOfSlot(std::int32_t slot) const;
    // The slot a minute of the day falls into (may be negative or past the end).
    std::int32_t SlotOfMinute(std::int32_t minuteOfDay) const {
        return (minuteOfDay - startMinute_) / interval_;
    }

  private:
    std::vector<std::int32_t> times_;
    std::int32_t interval_;
    std::int32_t referenceTime_;
    std::int32_t startMinute_ = 0;
    CIntradayHours hours_;
};

// Four-digit HHMM text as a number; `fallback` for any other text or for "0000" when
// `zeroIsFallback`.
std::int32_t ParseHhmm(const wchar_t* text, std::int32_t fallback, bool zeroIsFallback);
inline std::int32_t MinuteOfHhmm(std::int32_t hhmm) { return hhmm / 100 * 60 + hhmm % 100; }
inline std::int32_t HhmmOfMinute(std::int32_t minute) { return minute / 60 * 100 + minute % 60; }
