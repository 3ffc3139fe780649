#include "engine/historic/intraday/intraday_array_slots.h"

#include <cmath>

#include "platform/com/ole_date.h"

namespace {
constexpr std::int32_t kSecondsPerDay = 86400;
}

std::int32_t SecondOfDay(double time) {
    const long long second = std::llround(std::fabs(time - std::trunc(time)) * kSecondsPerDay);
    return static_cast<std::int32_t>(second >= kSecondsPerDay ? kSecondsPerDay - 1 : second);
}

CIntraDayArraySlots::CIntraDayArraySlots(std::int32_t interval, std::int32_t referenceHhmm,
                                         bool secondsMode) {
    if (interval < 1) return;
    std::int32_t step = interval * 60, count = 1440;
    if (secondsMode) {
        step = interval;
        count = interval == 15 ? 5760 : interval == 30 ? 2880 : 1440;
    }
    // The first boundary on or after midnight that lies whole steps from the reference time.
    const std::int32_t reference = (referenceHhmm / 100 * 60 + referenceHhmm % 100) * 60;
    const std::int32_t boundary = reference % step;
    ends_.reserve(count);
    for (std::int32_t i = 0; i < count; ++i) {
        const std::int32_t end = boundary + (i + 1) * step;
        // One slot may end on the next day (at or after midnight); the next would lie wholly in it.
        if (end > kSecondsPerDay && !ends_.empty() && ends_.back() >= kSecondsPerDay) break;
        ends_.push_back(end >= kSecondsPerDay ? kSecondsPerDay : end);
        if (end >= kSecondsPerDay) break;
    }
}

std::int32_t CIntraDayArraySlots::FindSlot(double time) {
    // A time no date can hold (a tick log's damaged row) has no slot.
    if (ends_.empty() || !(time >= jov::com::kMinOleDate && time <= jov::com::kMaxOleDate)) return -1;
    const std::int32_t day = static_cast<std::int32_t>(std::floor(time));
    const std::int32_t second = SecondOfDay(time);
    if (day == cachedDay_ && cachedSlot_ >= 0 && second <= ends_[cachedSlot_]) return cachedSlot_;
    const std::int32_t from = day == cachedDay_ && cachedSlot_ >= 0 ? cachedSlot_ + 1 : 0;
    cachedDay_ = day;
    for (std::int32_t slot = from; slot < SlotCount(); ++slot) {
        const std::int32_t previous = slot == 0 ? -1 : ends_[slot - 1];
        if (previous < second && second <= ends_[slot]) {
            cachedSlot_ = slot;
            return slot;
        }
    }
    cachedSlot_ = -1;
    return -1;
}
