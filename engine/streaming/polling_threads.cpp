#include "engine/streaming/polling_threads.h"

#include <cmath>

#include "common/options/source_ids.h"
#include "engine/core/status_logs.h"
#include "engine/core/unreadable_value_log.h"
#include "engine/options/global_options.h"
#include "engine/streaming/streaming_thread_iqfeed.h"
#include "engine/providers/eodhd/eodhd_historic_simple.h"
#include "engine/providers/eodhd/eodhd_real_time_row.h"
#include "engine/providers/eodhd/eodhd_request_catalog.h"
#include "engine/providers/fmp/fmp_historic_simple.h"
#include "engine/providers/fmp/fmp_request_catalog.h"
#include "engine/quotes/quote2.h"
#include "engine/streaming/quote_batch.h"
#include "engine/providers/findynamics/findynamics_symbol.h"
#include "engine/streaming/streaming_thread_coinmarketcap.h"
#include "engine/streaming/streaming_thread_etrade.h"
#include "engine/streaming/streaming_thread_tradier.h"
#include "engine/streaming/streaming_thread_tradier_ws.h"
#include "engine/streaming/streaming_thread_schwab.h"
#include "engine/streaming/streaming_thread_findynamics.h"
#include "engine/streaming/streaming_thread_ib.h"
#include "engine/streaming/streaming_thread_tda.h"
#include "engine/streaming/streaming_thread_jov2.h"
#include "engine/streaming/streaming_thread_tiingo.h"
#include "engine/streaming/streaming_thread_tiingo_ws.h"
#include "platform/win/clock.h"
#include "platform/win/messages.h"
#include "platform/win/single_lock.h"
#include "platform/win/text_convert.h"

IMPLEMENT_DYNAMIC(CIntervalStreamingThread, CStreamingThread)
IMPLEMENT_DYNAMIC(CPollingQuoteThread, CIntervalStreamingThread)
IMPLEMENT_DYNCREATE(CStreamingThreadEODHD, CPollingQuoteThread)
IMPLEMENT_DYNCREATE(CStreamingThreadFMP, CPollingQuoteThread)
IMPLEMENT_DYNCREATE(CStreamingThreadYahoo, CIntervalStreamingThread)
IMPLEMENT_DYNCREATE(CStreamingThreadBarChart, CStreamingThread)

namespace {

constexpr std::int32_t kOptionPaused = 42;
constexpr std::int32_t kOptionFmpBidAsk = 445;
constexpr int kFieldLastUpdate = 135;
constexpr int kEodhdHistoricalLog = 1031;
constexpr size_t kMaxLineLength = 2046;

std::int32_t LongOption(std::int32_t id) {
    const CGlobalOptions* options = GetGlobalOptions();
    return options ? options->GetLongOption(id) : 0;
}

bool IsMarketDayOpen() {
    const CGlobalOptions* options = GetGlobalOptions();
    return !options || options->GetMarketTime().IsWithinMarketDay();
}

bool Holds(std::string_view text, std::string_view marker) {
    return text.find(marker) != std::string_view::npos;
}

}  // namespace

// ---- The interval timer -----------------------------------------------------------------

void CIntervalStreamingThread::RestartTimer() {
    if (timerId) ::KillTimer(nullptr, timerId);
    timerId = ::SetTimer(nullptr, 0, kTickMilliseconds, nullptr);
}

void CIntervalStreamingThread::OnTimerPass() {
    if (stopRequested.load() || updateInterval.IsDue()) RunPass();
}

// ---- EODHD and FMP ----------------------------------------------------------------------

void CPollingQuoteThread::RunPass() {
    if (stopRequested.load() && !passRunning) {
        stopDone = true;
        return;
    }
    if (passRunning || (LongOption(kOptionPaused) == 1 && !updateInterval.woken.load())) return;
    CStreamingThread::RunPass();
    passRunning = true;
    std::vector<CQuote2*> chosen;
    bool any = false;
    {
        CSingleLock hold(&symbolLists.m_mutex, TRUE);
        any = !symbolLists.m_quoteMap.empty();
        const bool all = IsMarketDayOpen() || updateInterval.woken.load();
        const double today = std::floor(jov::Clock::OleNow());
        for (CQuote2* quote : symbolLists.m_attachedQuotes) {
            // Outside the session a session symbol already updated today has nothing new.
            if (all || !IsSessionSymbol(quote->GetSymbol()) ||
                std::floor(quote->GetValue(kFieldLastUpdate)) != today)
                chosen.push_back(quote);
        }
    }
    if (any) {
        updateInterval.forced = false;
        if (RunQuoteCycle(chosen)) {
            updateInterval.lastRun = jov::Clock::OleNow();
            updateInterval.woken = false;
            Notify(kMsgQuotesChanged, static_cast<WPARAM>(sourceId), 0);
        }
    }
    passRunning = false;
    if (stopRequested.load()) stopDone = true;
}

bool CStreamingThreadEODHD::IsSessionSymbol(const CString& symbol) const {
    return IsSymbolSupported(symbol, 16);
}

bool CStreamingThreadEODHD::RunQuoteCycle(const std::vector<CQuote2*>& quotes) {
    CEODHDRequestCatalog& catalog = GetEODHDRequestCatalog();
    if (catalog.SnapshotRefused.load()) return true;
    size_t next = 0;
    for (;;) {
        if (stopRequested.load()) return false;
        CQuoteBatch batch = NextQuoteBatch(quotes, next, kBatchSize, true);
        if (batch.count == 0) return true;
        CEODHDHistoricSimple client;
        client.notifyWindow = notifyWindow;
        client.Open();
        client.symbol = batch.first;
        client.extraSymbols = batch.others;
        client.lastPath = client.BuildRequestPath(CEODHDHistoricSimple::kKindRealTime);
        if (!client.Perform(client.lastPath, L"", false)) continue;
        client.OnComplete();
        client.CheckRateLimit();
        if (client.TakeError()) {
            // A transfer that failed is no connection to report as working.
            AddStatusLine(kEodhdHistoricalLog, client.m_strError);
            client.Close();
            client.m_nState = CjovCurlSingle::kStateIdle;
            continue;
        }
        AddStatusLine(sourceId, L"Connection OK");
        Notify(kMsgProviderRequestOutcome, 0, kRequestSucceeded);
        ReadAnswer(client.ResponseView(), batch.quotes);
    }
}

void CStreamingThreadEODHD::ReadAnswer(std::string_view body, std::map<CString, CQuote2*>& batch) {
    if (body.empty()) return;
    if (Holds(body, "<!DOCTYPE html>") || Holds(body, "><title>502 Bad Gateway</title>")) return;
    CEODHDRequestCatalog& catalog = GetEODHDRequestCatalog();
    if (Holds(body, "You exceeded your daily API requests")) {
        catalog.DailyLimitReached = true;
        return;
    }
    if (Holds(body, "Forbidden")) {
        AddStatusLine(sourceId, L"Snapshot Data Feed: No Access");
        catalog.SnapshotRefused = true;
    }
    // Lines after the column heading; text after the last line feed is not a whole line.
    size_t end = body.find('\n');
    while (end != std::string_view::npos) {
        const size_t start = end + 1;
        end = body.find('\n', start);
        if (end == std::string_view::npos) break;
        const std::string_view line = body.substr(start, end - start);
        if (line.size() > kMaxLineLength) break;
        const CEODHDRealTimeRow row{CString(jov::WideFromUtf8(std::string(line)))};
        auto found = batch.find(row.code);
        if (found == batch.end()) continue;
        found->second->UpdateFromEODHD(row);
        if (row.badColumn != 0) {
            CString where;
            where.Format(L"column %d of line", row.badColumn);
            ReportUnreadableValue(sourceId, row.code, where, CString(jov::WideFromUtf8(std::string(line))));
        }
    }
}

bool CStreamingThreadFMP::RunQuoteCycle(const std::vector<CQuote2*>& quotes) {
    if (GetFMPRequestCatalog().quotesBlocked.load()) return true;
    size_t next = 0;
    for (;;) {
        if (stopRequested.load()) return false;
        CQuoteBatch batch = NextQuoteBatch(quotes, next, kBatchSize, false);
        if (batch.count == 0) return true;
        CFMPHistoricSimple client;
        client.notifyWindow = notifyWindow;
        client.Open();
        std::map<CString, CQuote2*> quoteMap = batch.quotes;
        if (!client.FetchQuotes(CFMPHistoricSimple::kKindQuote, batch.first, batch.others, quoteMap))
            continue;
        if (LongOption(kOptionFmpBidAsk) == 1) {
            std::map<CString, CQuote2*> bidAskMap = batch.quotes;
            client.FetchQuotes(CFMPHistoricSimple::kKindRealTimePrice, batch.first, batch.others, bidAskMap);
        }
        AddStatusLine(sourceId, L"Connection OK");
        Notify(kMsgProviderRequestOutcome, 0, kRequestSucceeded);
    }
}

// ---- Yahoo ------------------------------------------------------------------------------

void CStreamingThreadYahoo::RunPass() {
    if (stopRequested.load() && !passRunning) {
        stopDone = true;
        return;
    }
    if (passRunning || (LongOption(kOptionPaused) == 1 && !updateInterval.woken.load())) return;
    CStreamingThread::RunPass();
    updateInterval.forced = false;
    updateInterval.lastRun = jov::Clock::OleNow();
    updateInterval.woken = false;
    if (yahooMode != 2) return;
    AddStatusLine(sourceId, L"Yahoo no longer provides day data, please use historic or another source");
    bool changed = false;
    {
        CSingleLock hold(&symbolLists.m_mutex, TRUE);
        for (auto& [symbol, quote] : symbolLists.m_quoteMap) {
            if (quote->GetStatus() != kQuoteStatusNotFound && quote->SetNotFoundNow()) changed = true;
        }
    }
    if (changed) Notify(kMsgQuotesChanged, static_cast<WPARAM>(sourceId), 0);
}

// ---- BarChart ---------------------------------------------------------------------------

void CStreamingThreadBarChart::AttachQuote(CQuote2* quote) {
    CSingleLock hold(&requestLock, TRUE);
    CStreamingThread::AttachQuote(quote);
}

void CStreamingThreadBarChart::RestartTimer() {
    if (timerId) ::KillTimer(nullptr, timerId);
    timerId = ::SetTimer(nullptr, 0, 500, nullptr);
}

void CStreamingThreadBarChart::RunPass() {
    if (inPass) return;
    inPass = true;
    if (stopRequested.load()) stopDone = true;
    CStreamingThread::RunPass();
    inPass = false;
}

// ---- Registration -----------------------------------------------------------------------

namespace {

template <class Thread>
IQuoteStream* StartThread(CDayQuote&) {
    auto* thread = static_cast<Thread*>(
        AfxBeginThread(RUNTIME_CLASS(Thread), THREAD_PRIORITY_NORMAL, 0, CREATE_SUSPENDED));
    return thread;
}

// Threads that reach their quote set themselves: the own data service's keeps every record of
// the set current, not only the attached ones; Tiingo and CoinMarketCap add the symbols their
// answers carry.
template <class Thread>
IQuoteStream* StartThreadWithSet(CDayQuote& set) {
    auto* thread = static_cast<Thread*>(StartThread<Thread>(set));
    if (thread) thread->quoteSet = &set;
    return thread;
}

}  // namespace

void RegisterPollingStreamClasses() {
    RegisterQuoteStreamClass(1, &StartThread<CStreamingThreadYahoo>);
    RegisterQuoteStreamClass(2, &StartThreadWithSet<CStreamingThreadCoinmarketcap>);
    RegisterQuoteStreamClass(5, &StartThreadWithSet<CStreamingThreadTiingo>);
    RegisterQuoteStreamClass(15, &StartThread<CStreamingThreadBarChart>);
    RegisterQuoteStreamClass(16, &StartThread<CStreamingThreadEODHD>);
    RegisterQuoteStreamClass(17, &StartThreadWithSet<CStreamingThreadJOV2>);
    RegisterQuoteStreamClass(18, &StartThread<CStreamingThreadFMP>);
    RegisterETradeStreamClass();
    RegisterTradierStreamClass();
    RegisterQuoteStreamClass(kFinDynamicsSourceId, &StartThreadWithSet<CStreamingThreadFinDynamics>);
    RegisterFinDynamicsSymbols();
    RegisterWebSocketStreamClasses();
    RegisterIBStreamClass();
    RegisterIQFeedStreamClass();
    RegisterTdaStreamClass();
    RegisterTradierWebSocketStreamClass();
    RegisterSchwabStreamClass();
}
