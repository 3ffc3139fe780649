#include "engine/providers/jov2/threads/streaming_thread_jov2.h"

#include <algorithm>

#include "engine/core/status_logs.h"
#include "engine/providers/jov2/jov2_historic_simple.h"
#include "engine/quotes/day_quote.h"
#include "engine/quotes/quote2.h"
#include "platform/win/single_lock.h"

IMPLEMENT_DYNCREATE(CStreamingThreadJOV2, CStreamingThread)

namespace {

constexpr UINT kPassMilliseconds = 500;

// Rows of one class taken out of a market array.
template <class Row>
std::unique_ptr<Row> Downcast(std::unique_ptr<CRawQuotejov2iex2Base> row) {
    return std::unique_ptr<Row>(static_cast<Row*>(row.release()));
}

}  // namespace

size_t CStreamingThreadJOV2::SummaryCount() {
    CSingleLock hold(&summaryLock, TRUE);
    return summaries.size();
}

bool CStreamingThreadJOV2::ApplySummary(CQuote2& quote, const CSymbolSummaryJOV2IEX& summary) {
    bool changed = quote.UpdateFromServiceQuote(summary.quote.get());
    changed |= quote.UpdateFromServiceStats(summary.stats.get());
    changed |= quote.UpdateFromServiceInfo(summary.info.get());
    return changed;
}

void CStreamingThreadJOV2::AttachQuote(CQuote2* quote) {
    CSingleLock hold(&summaryLock, TRUE);
    CStreamingThread::AttachQuote(quote);
    quote->subscribed = 1;
    auto found = summaries.find(quote->GetSymbol());
    if (found != summaries.end())
        ApplySummary(*quote, *found->second);
    else if (summaries.size() > kLoadedMarketSize && quote->GetStatus() != kQuoteStatusNotFound)
        quote->SetNotFoundNow();
}

void CStreamingThreadJOV2::RestartTimer() {
    if (timerId) ::KillTimer(nullptr, timerId);
    timerId = ::SetTimer(nullptr, 0, kPassMilliseconds, nullptr);
}

void CStreamingThreadJOV2::RunPass() {
    if (passRunning) return;
    passRunning = true;
    if (stopRequested.load()) {
        stopDone = true;
    } else if (updateInterval.IsDue()) {
        updateInterval.woken = false;
        Refresh();
        updateInterval.MarkRun();
        updateInterval.forced = false;
    }
    CStreamingThread::RunPass();
    passRunning = false;
}

void CStreamingThreadJOV2::Refresh() {
    RegisterIntradaySymbols();
    if (marketVersion.IsEmpty()) LoadMarketLists();
    if (marketVersion.IsEmpty()) return;
    CJOV2HistoricSimple request;
    if (!request.Open() || !request.RequestIntraday(L"All", quoteVersion)) return;
    AddStatusLine(kSourceId, L"Connection OK");
    quoteVersion = request.PackageVersion();
    FileQuoteRows(request.MarketPackage()->DataArray(Cjov2iex2DataMarket::kQuotes).TakeAll());
    if (ApplyToQuoteSet()) Notify(kMsgQuotesChanged, static_cast<WPARAM>(kSourceId), 0);
}

void CStreamingThreadJOV2::FileQuoteRows(std::vector<std::unique_ptr<CRawQuotejov2iex2Base>> rows) {
    CSingleLock hold(&summaryLock, TRUE);
    for (auto& row : rows) {
        auto quote = Downcast<CRawQuoteJOV2Quote>(std::move(row));
        auto found = summaries.find(quote->symbol.value);
        if (found != summaries.end()) found->second->quote = std::move(quote);
    }
}

bool CStreamingThreadJOV2::ApplyToQuoteSet() {
    if (!quoteSet) return false;
    bool changed = false;
    CSingleLock holdSet(&quoteSet->GetLock(), TRUE);
    CSingleLock holdSummaries(&summaryLock, TRUE);
    for (auto& [key, quote] : quoteSet->GetSymbolMap()) {
        auto found = summaries.find(quote->GetSymbol());
        if (found != summaries.end())
            changed |= ApplySummary(*quote, *found->second);
        else if (quote->GetStatus() != kQuoteStatusNotFound)
            changed |= quote->SetNotFoundNow();
    }
    return changed;
}

void CStreamingThreadJOV2::LoadMarketLists() {
    CJOV2HistoricSimple request;
    if (!request.Open() || !request.RequestIntraday(L"PLUS", marketVersion)) return;
    marketVersion = request.PackageVersion();
    Cjov2iex2DataMarket& market = *request.MarketPackage();
    auto infoRows = market.DataArray(Cjov2iex2DataMarket::kCompanyInfo).TakeAll();
    auto statsRows = market.DataArray(Cjov2iex2DataMarket::kCompanyStats).TakeAll();
    CSingleLock hold(&summaryLock, TRUE);
    for (auto& row : infoRows) {
        auto info = Downcast<CRawQuoteJOV2CompanyInfo>(std::move(row));
        auto& summary = summaries[info->Symbol.value];
        if (summary) continue;
        summary = std::make_unique<CSymbolSummaryJOV2IEX>();
        summary->info = std::move(info);
    }
    for (auto& row : statsRows) {
        auto stats = Downcast<CRawQuoteJOV2Stats>(std::move(row));
        auto found = summaries.find(stats->Symbol.value);
        if (found != summaries.end()) found->second->stats = std::move(stats);
    }
}

void CStreamingThreadJOV2::RegisterIntradaySymbols() {
    if (!quoteSet) return;
    std::vector<CString> pending;
    {
        CSingleLock hold(&quoteSet->GetLock(), TRUE);
        for (auto& [key, quote] : quoteSet->GetSymbolMap())
            if (!quote->intradayRegistered.load()) pending.push_back(quote->GetSymbol());
    }
    for (size_t first = 0; first < pending.size(); first += kRegistrationBatch) {
        const size_t end = std::min(pending.size(), first + kRegistrationBatch);
        CString batch;
        for (size_t i = first; i < end; ++i) {
            if (i > first) batch += L',';
            batch += pending[i];
        }
        CJOV2HistoricSimple request;
        // A refused batch ends the registration until the next refresh.
        if (!request.Open() || !request.AddIntradaySymbols(L"All", quoteVersion, batch)) return;
        CSingleLock hold(&quoteSet->GetLock(), TRUE);
        for (size_t i = first; i < end; ++i)
            if (CQuote2* quote = quoteSet->Find(pending[i])) quote->intradayRegistered = 1;
    }
}
