#pragma once
// CMarketTimeService: the engine's view of US Eastern market time. Once per process it asks
// public time servers for the UTC time over SNTP (falling back to an estimate from the local
// clock when none answers), keeps the differences between local, UTC and market time, and
// computes for every historical source with a daily update time the next moment its history
// rolls over.

#include <atomic>
#include <cstdint>
#include <vector>

#include "platform/win/cstring.h"

class CGlobalOptionsDB;

class CMarketTimeService {
  public:
    static constexpr int kSlotCount = 22;
    static constexpr int kMaxServers = 12;
    static constexpr double kOneHour = 0.041666667;  // days, slightly more than 1/24
    // The longest one check spends asking servers: an offline start-up goes on after it, and
    // the next check (the historical thread's next pass) asks the following servers.
    static constexpr std::uint32_t kCheckBudgetMs = 12000;

    // Where the time is asked are settings of the options (TIMESERVERS, TIMESERVERPORT,
    // TIMESERVERTIMEOUT), read at every attempt.
    explicit CMarketTimeService(CGlobalOptionsDB& options);

    // The default of the server setting: four servers of the public NTP pool's global zone, four
    // of its European zone, four of its North American zone, separated by commas.
    static const wchar_t* DefaultTimeServers();
    // The servers of the setting, in the order they are asked (at most twelve).
    std::vector<CString> GetTimeServers() const;

    // True when the time was already set before the call.
    bool CheckMarketTime();
    // Asks the server of the current index; true when it answered. The index advances.
    bool TryTimeServer();
    void UpdateEasternDst();
    double ComputeNextUpdateTime(std::int32_t lastUpdateId, std::int32_t updateTimeId,
                                 std::int32_t zoneId) const;
    void LogHistoricUpdateTimes();
    // 1 when the source's history rolled over now, else 0.
    int CheckHistoricRollover(std::int32_t historicSourceId);
    bool IsWithinMarketDay() const;
    bool IsMarketDayComplete(double day, std::int32_t historicSourceId) const;
    double LocalToMarketTime(double local) const;

    // State.
    bool IsTimeSet() const { return timeSet_.load(); }
    bool IsDaylightSaving() const { return daylightSaving_.load(); }
    double GetLocalMinusMarket() const { return localMinusMarket_.load(); }
    double GetLocalMinusUtc() const { return localMinusUtc_.load(); }
    double GetUtcMinusMarket() const { return utcMinusMarket_.load(); }
    int GetServerIndex() const { return serverIndex_.load(); }
    float GetLocalBiasHours() const { return localBiasHours_.load(); }
    float GetZoneMinutes() const { return zoneMinutes_.load(); }
    double GetUtcTime() const { return utcTime_.load(); }
    double GetMarketTime() const { return marketTime_.load(); }
    double GetCheckLocalTime() const { return checkLocalTime_.load(); }
    int GetCheckCount() const { return checkCount_.load(); }
    double GetNextUpdateTime(int slot) const { return nextUpdate_[slot].load(); }
    void SetNextUpdateTime(int slot, double t) { nextUpdate_[slot].store(t); }
    double GetMarketOffsetSpan() const { return marketOffsetSpan_.load(); }

    // The slot of a historic source id, -1 for a source without one.
    static int SlotOfSource(std::int32_t historicSourceId);

  private:
    // Local now moved to market time when the check has run and it is a real date.
    double MarketNow() const;
    bool HasRun() const { return checkLocalTime_.load() > 0.0; }
    void CompleteCheck(double localCheckTime);
    void Log(std::int32_t logId, const CString& text) const;

    // Asks the server of the current index with at most `timeoutMs` to wait.
    bool AskServer(std::uint32_t timeoutMs);

    CGlobalOptionsDB& options_;
    double answerLocalTime_ = 0;  // local time when the last server answered

    std::atomic<bool> timeSet_{false};
    std::atomic<bool> daylightSaving_{false};
    std::atomic<double> localMinusMarket_{0};
    std::atomic<double> localMinusUtc_{0};
    std::atomic<double> utcMinusMarket_{0};
    std::atomic<int> serverIndex_{0};
    std::atomic<float> localBiasHours_{0};
    std::atomic<float> zoneMinutes_{0};
    std::atomic<double> utcTime_{0};
    std::atomic<double> marketTime_{0};
    std::atomic<double> checkLocalTime_{0};
    std::atomic<int> checkCount_{0};
    std::atomic<double> nextUpdate_[kSlotCount] = {};
    std::atomic<double> marketOffsetSpan_{0};
    std::atomic<int> marketOffsetSpanStatus_{0};
};
