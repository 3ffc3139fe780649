#include "engine/providers/tiingo/threads/streaming_thread_tiingo.h"

#include "engine/core/status_logs.h"
#include "engine/net/connection_backoff.h"
#include "engine/net/curl_single.h"
#include "engine/providers/tiingo/raw_quote_tiingo.h"
#include "engine/providers/tiingo/tiingo_historic_simple.h"
#include "engine/quotes/day_quote.h"
#include "engine/quotes/quote2.h"
#include "engine/settings/global_options.h"
#include "platform/win/messages.h"
#include "platform/win/single_lock.h"

IMPLEMENT_DYNCREATE(CStreamingThreadTiingo, CStreamingThread)

namespace {

// Set at load and whenever the token changes: 1 while a Tiingo token is stored.
constexpr std::int32_t kOptionTiingoTokenStored = 204;

bool TokenStored() {
    const CGlobalOptions* options = GetGlobalOptions();
    return options && options->GetLongOption(kOptionTiingoTokenStored) == 1;
}

// Records that wait to be freed stay in the map under "-delete"; they are not polled.
bool IsDroppedKey(const CString& key) {
    static const CString suffix = L"-delete";
    return key.GetLength() > suffix.GetLength() && key.Right(suffix.GetLength()) == suffix;
}

}  // namespace

BOOL CStreamingThreadTiingo::InitInstance() {
    const BOOL started = CStreamingThread::InitInstance();
    EnableTicks(ThreadName());
    return started;
}

void CStreamingThreadTiingo::AttachQuote(CQuote2* quote) {
    CSingleLock hold(&requestLock, TRUE);
    CStreamingThread::AttachQuote(quote);
}

void CStreamingThreadTiingo::RestartTimer() {
    if (timerId) ::KillTimer(nullptr, timerId);
    timerId = ::SetTimer(nullptr, 0, kTimerMilliseconds, nullptr);
}

void CStreamingThreadTiingo::RunPass() {
    if (inPass) return;
    inPass = true;
    if (stopRequested.load()) {
        stopDone = true;
    } else if (tiingoReady) {
        if (tickCount > handledTick) {
            handledTick = tickCount;
            if (updateInterval.IsDue()) {
                updateInterval.forced = false;
                // A request that hangs is given up well before the next cycle.
                const CTransferBoundScope bound(updateInterval.TransferBound());
                jov::net::TakeUnreachablePeerNote();
                bool changed = RunCycle(false);
                if (RunCycle(true)) changed = true;
                FollowProvider(jov::net::TakeUnreachablePeerNote());
                if (changed) Notify(kMsgQuotesChanged, static_cast<WPARAM>(sourceId), 0);
                updateInterval.MarkRun();
                updateInterval.woken = false;
            }
        }
    } else if (TokenStored()) {
        tiingoReady = true;
        SetNotServing(0);
        AddStatusLine(sourceId, L"Tiingo Initialized");
    } else {
        // Without a token nothing is asked: the quotes that wait say why at once.
        SetNotServing(kNotSubscribed);
        if (!noTokenShown) AddStatusLine(sourceId, L"No Tiingo Token");
        noTokenShown = true;
    }
    CStreamingThread::RunPass();
    inPass = false;
}

bool CStreamingThreadTiingo::RunCycle(bool crypto) {
    CTiingoHistoricSimple::QuoteMap symbols;
    {
        CSingleLock hold(&symbolLists.m_mutex, TRUE);
        for (const auto& [key, quote] : symbolLists.m_quoteMap) {
            if (!IsDroppedKey(key)) symbols.emplace(key, quote);
        }
    }
    if (symbols.empty()) return false;
    CTiingoHistoricSimple client;
    if (!client.Open()) return false;
    if (crypto)
        client.RequestCryptoQuotes(symbols);
    else
        client.RequestIexQuotes(symbols);
    // The quotes that wait for their first value say that the token is refused rather than stay
    // busy for ever, until an answer takes it.
    if (client.quoteAnswered) NoteKeyRefused(client.tokenRefused);
    bool changed = false;
    for (const auto& item : client.quotes) {
        CQuote2* quote = QuoteFor(item->ticker.value);
        if (quote && quote->UpdateFromTiingo(*item)) changed = true;
    }
    return changed;
}

CQuote2* CStreamingThreadTiingo::QuoteFor(const CString& symbol) {
    const auto find = [&]() -> CQuote2* {
        CSingleLock hold(&symbolLists.m_mutex, TRUE);
        auto found = symbolLists.m_quoteMap.find(symbol);
        return found == symbolLists.m_quoteMap.end() ? nullptr : found->second;
    };
    if (CQuote2* quote = find()) return quote;
    if (!quoteSet || symbol.IsEmpty()) return nullptr;
    {
        // The set attaches the new record to this thread, which files it in the symbol map.
        CSingleLock holdSet(&quoteSet->GetLock(), TRUE);
        if (!quoteSet->Find(CDayQuote::KeyOf(sourceId, symbol))) quoteSet->AddSymbol(symbol, nullptr);
    }
    return find();
}
