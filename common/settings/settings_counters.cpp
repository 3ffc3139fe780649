#include "common/settings/settings_counters.h"

#include <cmath>

#include "common/settings/source_ids.h"

namespace {

bool InBlock(int slot) { return slot >= 0 && slot < CSettingsCounters::kSlotCount; }

}  // namespace

CSettingsCounters::CSettingsCounters() {
    for (int slot = 0; slot < kSlotCount; ++slot) {
        std::uint32_t initial = 2;
        if ((slot >= 62 && slot <= 123) || (slot >= 131 && slot <= 137)) initial = 1;
        slots_[static_cast<size_t>(slot)].store(initial, std::memory_order_relaxed);
    }
    Store(kDefaultRealtimeSourceSlot, 0);
    Store(kDefaultHistoricSourceSlot, 1000);
    Store(kHistoricalDataChangeSlot, 0);
    Store(kGeneralPreferencesChangeSlot, 0);
    Store(kSettingsChangeSlot, 0);
}

std::uint32_t CSettingsCounters::Get(int slot) const {
    return InBlock(slot) ? slots_[static_cast<size_t>(slot)].load(std::memory_order_relaxed) : 0;
}

void CSettingsCounters::Increment(int slot) {
    if (InBlock(slot)) slots_[static_cast<size_t>(slot)].fetch_add(1, std::memory_order_relaxed);
}

void CSettingsCounters::Set(int slot, std::uint32_t value) {
    if (InBlock(slot)) slots_[static_cast<size_t>(slot)].store(value, std::memory_order_relaxed);
}

void CSettingsCounters::Store(int slot, int value) {
    slots_[static_cast<size_t>(slot)].store(static_cast<std::uint32_t>(value), std::memory_order_relaxed);
}

void BumpSettingsCounter(CSettingsCounters& counters, int sourceId) {
    if (sourceId == 0) {
        for (int slot = 1; slot <= 22; ++slot) counters.Increment(slot);
        for (int slot = 24; slot <= 61; ++slot) counters.Increment(slot);
        for (int slot = 125; slot <= 130; ++slot) counters.Increment(slot);
        return;
    }
    if (sourceId >= 1 && sourceId <= 22) {
        counters.Increment(sourceId);
        return;
    }
    if (sourceId >= 1001 && sourceId <= 1037) {
        counters.Increment(sourceId - CSettingsCounters::kHistoricSlotOffset);
        // The historic sources 1002 to 1006 share their provider with a real-time source.
        switch (sourceId) {
            case kHistoricSourceTradier:
                counters.Increment(13);
                break;
            case kHistoricSourceIqFeed:
                counters.Increment(7);
                break;
            case kHistoricSourceIb:
                counters.Increment(8);
                break;
            case kHistoricSourceTda:
                counters.Increment(9);
                break;
            case kHistoricSourcePolygon:
                counters.Increment(6);
                break;
            default:
                break;
        }
        return;
    }
    if (sourceId >= 2000 && sourceId <= 2005)
        counters.Increment(sourceId - CSettingsCounters::kFundamentalsSlotOffset);
}

SettingsCounterAnswer GetSettingsCounterAnswer(const CSettingsCounters& counters, int row) {
    SettingsCounterAnswer answer;
    if (row < 1 || row > kSettingsCounterAnswerRows) return answer;
    answer.present = true;
    if (row <= 3) {
        answer.isInt = true;
        answer.intValue =
            static_cast<std::int32_t>(counters.Get(CSettingsCounters::kHistoricalDataChangeSlot + row - 1));
        return answer;
    }
    int slot = -1;
    if (row == 4) {
        // The default real-time source is a setting: only ids of the real-time counters count.
        const int id = counters.GetDefaultRealtimeSource();
        if (id >= 0 && id <= 22) slot = id;
    } else if (row <= 26) {
        slot = row - 4;
    } else if (row == 27) {
        const int id = counters.GetDefaultHistoricSource();
        if (id >= 1000 && id <= 1038) slot = id - CSettingsCounters::kHistoricSlotOffset;
    } else if (row <= 65) {
        slot = row - 4;
    } else {
        slot = row + 59;
    }
    answer.number = slot < 0 ? 0.0 : static_cast<double>(counters.Get(slot));
    return answer;
}

int SettingsCounterSlotOfRow(int row) {
    if (row >= 1 && row <= 3) return CSettingsCounters::kHistoricalDataChangeSlot + row - 1;
    if (row >= 4 && row <= 65) return row - 4;
    if (row >= 66 && row <= kSettingsCounterAnswerRows) return row + 59;
    return -1;
}

std::uint32_t SettingsCounterFromAnswer(double number) {
    // 2^63: the first whole number a 64-bit integer cannot hold.
    constexpr double kLimit = 9223372036854775808.0;
    if (!std::isfinite(number) || number >= kLimit || number < -kLimit) return 0;
    return static_cast<std::uint32_t>(static_cast<long long>(number));
}
