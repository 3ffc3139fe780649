#pragma once
// What the chunked history downloads of the REST providers (EODHD, FMP) share: the span a
// request covers, how it is cut into chunks, which bars of today are final, where the intraday
// quarters start and how they are walked (download or read back from the cache files).

#include <cstdint>
#include <functional>
#include <memory>

#include "platform/win/cstring.h"

class CHistoricBarSet;
class CIntraQuarterPlan;

namespace jov::historic {

// A side request of a daily download (dividends, splits, fundamentals...) that the provider
// answers for a symbol it does not cover: the bars the download brought stay as they are, and
// the source's log names the request in one line ("AAPL.US Options: Symbol Not Found").
void NoteSideRequestNotFound(std::int32_t sourceLog, const CString& symbol, const CString& request);

// The earliest day a history request asks for (1925-12-29).
inline constexpr std::int32_t kEarliestHistoryDay = 9495;
// A request covers at least this many days.
inline constexpr std::int32_t kMinimumHistorySpan = 1000;
// The longest chunk one request asks for.
inline constexpr std::int32_t kLongestHistoryChunk = 3600;

struct HistorySpan {
    std::int32_t firstDay = 0;  // the request's first day, raised to the earliest day
    std::int32_t lastDay = 0;   // the request's last day, raised to the earliest day
    std::int32_t startDay = 0;  // where the download starts: at least the minimum span back
};

HistorySpan PlanHistorySpan(std::int32_t firstDay, std::int32_t lastDay);

// The empty bar set of a download: symbol, kind, source and the span asked for.
std::unique_ptr<CHistoricBarSet> MakeHistoryBarSet(const CString& symbol, std::int32_t kind,
                                                   std::int32_t sourceId, const HistorySpan& span);

// The end of the chunk that starts at `start`: the last day, or the longest chunk further on
// when the rest is longer.
std::int32_t HistoryChunkEnd(std::int32_t start, std::int32_t lastDay);

// A chunk that ends less than five days before today may hold no bar yet without the symbol
// being unknown.
bool IsRecentChunk(std::int32_t chunkEnd);

// Whether a bar of the day is kept: earlier days always, today only from 16:30 exchange time,
// later days never.
bool IsBarDayFinal(std::int32_t day);

// The same rule for the bars of one answer: days before yesterday are final whatever the
// exchange's time zone, so only the last days consult the clock.
class CBarDayFilter {
  public:
    CBarDayFilter();
    bool Keeps(std::int32_t day) const { return day < surelyFinalBefore_ || IsBarDayFinal(day); }

  private:
    std::int32_t surelyFinalBefore_;
};

struct QuarterStart {
    std::int32_t year = 0;
    std::int32_t quarter = 1;  // 1 to 4
};

// The first intraday quarter of a request: four days before the request's start day when it is
// positive; else `depthDays` trading days back (with weekends and a margin: n + 2 * (n / 5) + 5
// calendar days) when positive; never before the first quarter of the earliest year.
QuarterStart PlanIntradayQuarterStart(std::int32_t requestStartDay, std::int32_t depthDays,
                                      std::int32_t earliestYear);

// Walks the plan's quarters in order. In read-back mode every quarter is handed to `readQuarter`;
// in download mode the last quarter and every quarter without its cache file (below the folder
// setting) go to `downloadQuarter`, whose false ends the walk with false. The engine's shutdown
// ends the walk with false.
bool WalkIntradayQuarters(CIntraQuarterPlan& plan, std::int32_t folderOptionId, bool readBack,
                          const std::function<void()>& readQuarter,
                          const std::function<bool()>& downloadQuarter);

// After the quarters were read back from their cache files: the gap of a set with bars is
// evaluated; a set without any has no data.
void FinishIntradayReadBack(CHistoricBarSet& bars);

}  // namespace jov::historic
