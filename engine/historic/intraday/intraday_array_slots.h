#pragma once
// The bar boundaries of a live quote's tick ring: slots of a fixed length aligned to a reference
// time of day, each labelled with its end time. Lookups reuse the last slot found.

#include <cstdint>
#include <vector>

class CIntraDayArraySlots {
  public:
    // `interval` in minutes, or in seconds (15 or 30) with `secondsMode`.
    CIntraDayArraySlots(std::int32_t interval, std::int32_t referenceHhmm, bool secondsMode);

    // The slot whose span holds the time of day of `time`; -1 when none does.
    std::int32_t FindSlot(double time);
    void ResetCache() { cachedSlot_ = -1, cachedDay_ = -1; }
    std::int32_t SlotCount() const { return static_cast<std::int32_t>(ends_.size()); }
    // End of the slot in seconds of the day (86400 for a slot ending at midnight).
    std::int32_t SlotEnd(std::int32_t slot) const { return ends_[slot]; }

  private:
    std::vector<std::int32_t> ends_;
    std::int32_t cachedSlot_ = -1;
    std::int32_t cachedDay_ = -1;
};

// Seconds of the day of an OLE date-time, rounded to the second.
std::int32_t SecondOfDay(double time);
