#include "engine/model/bars/history_download_plan.h"

#include <algorithm>

#include "engine/core/date_helpers.h"
#include "engine/core/engine_shutdown_flag.h"
#include "engine/core/status_logs.h"
#include "engine/model/bars/historic_bar_set.h"
#include "engine/model/bars/historic_settings.h"
#include "engine/model/quarters/intra_quarter_plan.h"

namespace jov::historic {

void NoteSideRequestNotFound(std::int32_t sourceLog, const CString& symbol, const CString& request) {
    CString line;
    line.Format(L"%s %s: Symbol Not Found", symbol.GetString(), request.GetString());
    AddStatusLine(sourceLog, line);
}

HistorySpan PlanHistorySpan(std::int32_t firstDay, std::int32_t lastDay) {
    HistorySpan span;
    span.firstDay = std::max(firstDay, kEarliestHistoryDay);
    span.lastDay = std::max(lastDay, kEarliestHistoryDay);
    span.startDay = span.lastDay - span.firstDay < kMinimumHistorySpan ? span.lastDay - kMinimumHistorySpan
                                                                       : span.firstDay;
    return span;
}

std::unique_ptr<CHistoricBarSet> MakeHistoryBarSet(const CString& symbol, std::int32_t kind,
                                                   std::int32_t sourceId, const HistorySpan& span) {
    auto bars = std::make_unique<CHistoricBarSet>();
    bars->symbol = symbol;
    bars->Kind = kind;
    bars->sourceId = sourceId;
    bars->RequestedStart = span.firstDay;
    bars->RequestedEnd = span.lastDay;
    bars->RequestedSpan = span.lastDay - span.firstDay;
    return bars;
}

std::int32_t HistoryChunkEnd(std::int32_t start, std::int32_t lastDay) {
    return lastDay - start > kLongestHistoryChunk ? start + kLongestHistoryChunk : lastDay;
}

bool IsRecentChunk(std::int32_t chunkEnd) { return TodayDayNumber() - chunkEnd < 5; }

bool IsBarDayFinal(std::int32_t day) {
    // The REST providers are no local databases: only the 16:30 rule applies.
    return IsDayComplete(day, 0);
}

CBarDayFilter::CBarDayFilter() : surelyFinalBefore_(TodayDayNumber() - 1) {}

QuarterStart PlanIntradayQuarterStart(std::int32_t requestStartDay, std::int32_t depthDays,
                                      std::int32_t earliestYear) {
    std::int32_t startDay = 0;
    if (requestStartDay > 0)
        startDay = requestStartDay - 4;
    else if (depthDays > 0)
        startDay = TodayDayNumber() - (depthDays + 2 * (depthDays / 5) + 5);
    QuarterStart start{earliestYear, 1};
    if (startDay <= 0) return start;
    const CString text = FormatIsoDay(startDay);  // yyyy-mm-dd
    const std::int32_t year = static_cast<std::int32_t>(wcstol(text.Left(4).GetString(), nullptr, 10));
    const std::int32_t month = static_cast<std::int32_t>(wcstol(text.Mid(5, 2).GetString(), nullptr, 10));
    if (year < earliestYear) return start;
    start.year = year;
    start.quarter = std::max(1, (month + 2) / 3);
    return start;
}

bool WalkIntradayQuarters(CIntraQuarterPlan& plan, std::int32_t folderOptionId, bool readBack,
                          const std::function<void()>& readQuarter,
                          const std::function<bool()>& downloadQuarter) {
    const auto count = static_cast<std::int32_t>(plan.QuarterCount());
    for (std::int32_t index = 0; index < count; ++index) {
        if (IsEngineShuttingDown()) return false;
        plan.SetCurrent(index);
        if (readBack) {
            readQuarter();
            continue;
        }
        // Quarters already on disk are final; the running one grows and is always asked again.
        if (index + 1 < count && plan.HasQuarterFile(folderOptionId)) continue;
        if (!downloadQuarter()) return false;
    }
    return !IsEngineShuttingDown();
}

void FinishIntradayReadBack(CHistoricBarSet& bars) {
    if (bars.BarCount() > 0 || !bars.DaySeries().empty())
        bars.EvaluateGap();
    else
        bars.InvalidSymbol = true;
}

}  // namespace jov::historic
