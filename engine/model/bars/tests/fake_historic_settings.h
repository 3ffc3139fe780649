#pragma once
// Settings for tests of the historic database and the retrieval types: long settings from a
// map and an exchange clock placed at a chosen time of the local day. Installs itself for its
// lifetime.

#include <cmath>
#include <cstdint>
#include <map>

#include "engine/core/date_helpers.h"
#include "engine/model/bars/historic_settings.h"

namespace jov::historic::test {

class FakeHistoricSettings : public IHistoricSettings {
  public:
    FakeHistoricSettings() { SetHistoricSettings(this); }
    ~FakeHistoricSettings() override { SetHistoricSettings(nullptr); }
    FakeHistoricSettings(const FakeHistoricSettings&) = delete;
    FakeHistoricSettings& operator=(const FakeHistoricSettings&) = delete;

    std::int32_t GetLongSetting(std::int32_t id) const override {
        const auto found = longs.find(id);
        return found == longs.end() ? 0 : found->second;
    }
    double LocalMinusExchange() const override { return localMinusExchange; }
    double UtcToExchangeTime(double utc) const override { return utc + exchangeMinusUtcHours / 24.0; }
    // Every field needs `lookback` days more than asked for (0: just the date asked for).
    std::int32_t GetRequiredHistory(std::int32_t, wchar_t, std::int32_t start, std::int32_t, std::int32_t,
                                    std::int32_t, std::int32_t) const override {
        return start > 0 ? start - lookback : start;
    }

    // Puts exchange now at hour:minute of the local day (the local clock stays where it is).
    void SetExchangeTimeOfDay(int hour, int minute) {
        const double local = GetLocalNow();
        localMinusExchange = local - (std::floor(local) + (hour * 60 + minute + 0.5) / 1440.0);
    }

    std::map<std::int32_t, std::int32_t> longs;
    double localMinusExchange = 0.0;
    double exchangeMinusUtcHours = -5.0;
    std::int32_t lookback = 0;
};

}  // namespace jov::historic::test
