#include "engine/app/crash_status_snapshot.h"

#include "engine/core/date_helpers.h"
#include "engine/core/status_logs.h"
#include "engine/router/global_doc.h"

const std::array<int, CCrashStatusSnapshot::kLogCount> CCrashStatusSnapshot::kLogIds = {
    9999, 1,    1001, 7,    1003, 9,    1005, 14,   1028, 6,    1006, 8,    1004,
    1015, 1019, 1016, 1020, 1017, 1021, 1018, 1024, 1022, 1023, 1035, 1036, 5,
    1025, 16,   1031, 18,   1037, 17,   1032, 15,   1029, 1007, 1008};

const std::array<int, CCrashStatusSnapshot::kQuoteSetCount> CCrashStatusSnapshot::kSymbolListSources = {
    7, 14, 9, 17, 16, 18, 13, 1, 8, 5};
const std::array<int, CCrashStatusSnapshot::kHistoricalsCount> CCrashStatusSnapshot::kRequestListSources = {
    1003, 1005, 1032, 1002, 1001, 1025, 1004, 1031, 1037, 1015, 1016};

namespace {

// Real-time ids of the quote-set pointers.
constexpr int kQuoteSetSources[CCrashStatusSnapshot::kQuoteSetCount] = {7, 9, 14, 16, 18, 1, 8, 13, 17, 5};
// Historic ids of the historicals pointers.
constexpr int kHistoricalsSources[CCrashStatusSnapshot::kHistoricalsCount] = {
    1003, 1005, 1002, 1001, 1004, 1031, 1037, 1015, 1016, 1032, 1025};
constexpr int kJov2RealtimeLog = 17;

}  // namespace

void FillCrashStatusSnapshot(CCrashStatusSnapshot& snapshot, CGlobalDoc* doc, const CGuiThread* guiThread) {
    snapshot.crashTime = GetLocalNow();
    IDayQuoteWorker* dayQuote = doc ? doc->m_pDayQuote : nullptr;
    IHistoricWorker* historic = doc ? doc->m_pHistoric : nullptr;
    for (int i = 0; i < CCrashStatusSnapshot::kQuoteSetCount; ++i) {
        snapshot.quoteSets[i] = dayQuote ? dayQuote->FindQuoteSetObject(kQuoteSetSources[i]) : nullptr;
        if (dayQuote && dayQuote->FindQuoteSetObject(CCrashStatusSnapshot::kSymbolListSources[i]))
            snapshot.symbolLists[i] =
                dayQuote->GetQuoteSetSymbolListText(CCrashStatusSnapshot::kSymbolListSources[i]);
    }
    snapshot.guiThread = guiThread;
    if (doc) {
        const IEngineWorker* workers[] = {doc->m_pNorgate, doc->m_pEODHD, doc->m_pFMP, doc->m_pTradier,
                                          doc->m_pSchwab};
        for (int i = 0; i < CCrashStatusSnapshot::kWorkerCount; ++i) snapshot.workers[i] = workers[i];
    }
    for (int i = 0; i < CCrashStatusSnapshot::kHistoricalsCount; ++i) {
        snapshot.historicals[i] = historic ? historic->GetHistoricalsObject(kHistoricalsSources[i]) : nullptr;
        if (historic && historic->GetHistoricalsObject(CCrashStatusSnapshot::kRequestListSources[i]))
            snapshot.requestLists[i] =
                historic->GetRequestListText(CCrashStatusSnapshot::kRequestListSources[i]);
    }
    for (int i = 0; i < CCrashStatusSnapshot::kLogCount; ++i) {
        CStatusItem* log = GetStatusLog(CCrashStatusSnapshot::kLogIds[i]);
        if (!log) continue;
        // Counted before the text is read: a line added meanwhile is taken at the next fill.
        const unsigned version = log->ChangeCount() + 1;
        if (snapshot.logVersions[i] == version) continue;
        snapshot.logVersions[i] = version;
        log->GetText(snapshot.logTexts[i]);
        if (CCrashStatusSnapshot::kLogIds[i] == kJov2RealtimeLog &&
            snapshot.logTexts[i].GetLength() > CCrashStatusSnapshot::kJov2TailLength)
            snapshot.jov2RealtimeTail = snapshot.logTexts[i].Right(CCrashStatusSnapshot::kJov2TailLength);
    }
}
