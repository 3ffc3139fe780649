// The history pool's side of the workstation callbacks: bars into the current retrieval's bar
// set, the end of a request, and the errors that end one.

#include <cmath>

#include "engine/core/date_helpers.h"
#include "engine/historic/thread/msg_thread_base.h"
#include "engine/model/bars/historic_bar_set.h"
#include "engine/model/bars/historic_retrieval_info.h"
#include "engine/providers/ib/ib_intraday_quarter_files.h"
#include "engine/providers/ib/ib_settings.h"
#include "engine/providers/ib/threads/ib_wrapper.h"

namespace {

// Request statuses of a retrieval.
constexpr std::int16_t kStatusInvalidSymbol = 2;
constexpr std::int16_t kStatusConnectionFailed = 5;

// Texts of error 162 that mean "no data", not a failed connection.
constexpr const char* kNoDataTexts[] = {"HMDS query returned no data", "No market data permissions",
                                        "No data of type EODChart", "Time length exceed max",
                                        "No historical market data"};

bool IsWeekend(double date) {
    const int weekday = static_cast<int>(std::floor(date) - 1) % 7;  // OLE day 1 was a Sunday
    return weekday == 0 || weekday == 6;
}

}  // namespace

void CIBWrapper::FileHistoricBar(const CIBBar& bar) {
    if (!MsgThread->GetRetrieval()) return;
    CHistoricBarSet& barSet = IBRetrievalBarSet(*MsgThread->GetRetrieval());
    const bool intraday = MsgThread->GetJobKind() == CMsgThreadBase::kIntradayBars;
    double time = ParseIBBarTime(bar.time);
    if (time <= 0) return;
    time = intraday ? IBShownBarTime(time) : std::floor(time);
    auto historic = std::make_unique<CHistoricBar>();
    historic->Set(time, bar.open, bar.high, bar.low, bar.close, IBDecimalToDouble(bar.volume), bar.count,
                  IBDecimalToDouble(bar.wap));
    const bool weekend = IsWeekend(time);
    if (weekend) WeekendBarSeen = true;
    // A weekend bar of today or later is the workstation's running bar, not a trading day.
    if (weekend && std::floor(time) >= std::floor(GetLocalNow())) return;
    historic->AlignDateToPeriod(barSet.Kind);
    barSet.AddBar(std::move(historic));
}

void CIBWrapper::FinishRetrieval() {
    CHistoricRetrievalInfo* retrieval = MsgThread->GetRetrieval();
    if (retrieval && retrieval->barSet) {
        retrieval->barSet->EvaluateGap();
        if (MsgThread->GetJobKind() == CMsgThreadBase::kIntradayBars) {
            retrieval->barSet->AccumulateIntradayVolume();
            if (PendingHistoric) PendingHistoric->SaveIntradayCsv(*retrieval);
        }
    }
    if (PendingHistoric) HistoricRequests.Erase(PendingHistoric->requestId);
    PendingHistoric.reset();
    MsgThread->CompleteIBRequest();
}

void CIBWrapper::HandleHistoricError(long id, int code, const std::string& text, bool repeated) {
    HistoricRequests.Erase(id);
    CHistoricRetrievalInfo* retrieval = MsgThread->GetRetrieval();
    if (!retrieval) return;
    CHistoricBarSet& barSet = IBRetrievalBarSet(*MsgThread->GetRetrieval());
    if (code == 162) {
        if (text.find("Historical data request pacing violation") != std::string::npos) {
            barSet.ConnectionFailed = true;
            retrieval->requestState.retrievalStatus = kStatusConnectionFailed;
        } else {
            bool noData = false;
            for (const char* marker : kNoDataTexts) noData |= text.find(marker) != std::string::npos;
            if (!noData) barSet.ConnectionFailed = true;
            if (repeated) {
                barSet.InvalidSymbol = true;
                retrieval->requestState.retrievalStatus = kStatusInvalidSymbol;
            }
        }
    } else {
        barSet.InvalidSymbol = true;
        retrieval->requestState.retrievalStatus = kStatusInvalidSymbol;
    }
    PendingHistoric.reset();
    MsgThread->CompleteIBRequest();
}
