#include "engine/providers/schwab/threads/streaming_thread_schwab.h"

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "engine/core/json_document.h"
#include "engine/core/status_logs.h"
#include "engine/providers/schwab/schwab_info.h"
#include "engine/providers/schwab/schwab_quote_apply.h"
#include "engine/providers/schwab/schwab_request.h"
#include "engine/providers/schwab/threads/streaming_thread_schwab_ws.h"
#include "engine/quotes/quote2.h"
#include "engine/quotes/symbol_forms.h"
#include "engine/streaming/quote_batch.h"
#include "platform/win/single_lock.h"

IMPLEMENT_DYNCREATE(CStreamingThreadSchwab, CBrokerPollingThread)

namespace {

IQuoteStream* StartSchwabThread(CDayQuote&) {
    return static_cast<CStreamingThreadSchwab*>(
        AfxBeginThread(RUNTIME_CLASS(CStreamingThreadSchwab), THREAD_PRIORITY_NORMAL, 0, CREATE_SUSPENDED));
}

// The asset kinds in the order of a cycle.
constexpr int kAssetKinds[] = {kSchwabEquity, kSchwabOption, kSchwabFuture, kSchwabForex,
                               kSchwabFutureOption};

// The symbols of a batch, walked in the order of `symbols` from `next`.
struct CSchwabBatch {
    std::set<CString> symbols;
    CString text;
};

CSchwabBatch NextBatch(const std::vector<CString>& symbols, size_t& next) {
    CSchwabBatch batch;
    while (next < symbols.size())
        if (!CStreamingThreadSchwab::AddToBatch(batch.symbols, batch.text, symbols[next++])) break;
    return batch;
}

void RemoveFrom(std::list<CString>& list, const std::set<CString>& symbols) {
    list.remove_if([&](const CString& symbol) { return symbols.count(symbol) != 0; });
}

}  // namespace

BOOL CStreamingThreadSchwab::InitInstance() {
    const BOOL started = CBrokerPollingThread::InitInstance();
    EnableTicks("Schwab Thread");
    return started;
}

int CStreamingThreadSchwab::GroupOfAssetKind(int assetKind) {
    switch (assetKind) {
        case kSymbolKindEquity:
            return 0;
        case kSymbolKindOption:
            return 4;
        case kSymbolKindFuture:
            return 5;
        case kSymbolKindForex:
            return 2;
        case kSymbolKindFutureOption:
            return 6;
        default:
            return -1;
    }
}

bool CStreamingThreadSchwab::AddToBatch(std::set<CString>& batch, CString& batchText, const CString& symbol) {
    batch.insert(symbol);
    if (batch.size() == 1)
        batchText = EncodeStreamSymbol(symbol, false);
    else
        batchText += L"," + EncodeStreamSymbol(symbol, false);
    return batchText.GetLength() <= kBatchTextLimit && batch.size() <= static_cast<size_t>(kBatchLimit);
}

CSourceInfoBase* CStreamingThreadSchwab::Holder() { return GetSchwabHolder(); }

bool CStreamingThreadSchwab::IsSignedIn(CSourceInfoBase& holder) {
    if (holder.signedIn.load()) return true;
    CSchwabInfo* schwab = GetSchwabHolder();
    return schwab && schwab->EnsureAccessToken();
}

void CStreamingThreadSchwab::AttachQuote(CQuote2* quote) {
    CBrokerPollingThread::AttachQuote(quote);
    CSingleLock lists(&symbolLists.m_mutex, TRUE);
    quote->subscribed = 1;
    const int group = GroupOfAssetKind(quote->assetKind);
    if (group < 0) {
        if (quote->GetStatus() != kQuoteStatusNotFound) quote->SetNotFoundNow();
        return;
    }
    const CString& symbol = quote->GetSymbol();
    std::list<CString>& polled = symbolLists.m_groups[group].pendingAdd;
    if (std::find(polled.begin(), polled.end(), symbol) == polled.end()) polled.push_back(symbol);
    std::list<CString>& pending = symbolLists.m_freeList;
    if (quote->assetKind == kSymbolKindEquity &&
        std::find(pending.begin(), pending.end(), symbol) == pending.end())
        pending.push_back(symbol);
}

bool CStreamingThreadSchwab::DetachQuote(CQuote2* quote) {
    CSingleLock lists(&symbolLists.m_mutex, TRUE);
    quote->subscribed = 0;
    const int group = GroupOfAssetKind(quote->assetKind);
    if (group >= 0) symbolLists.QueueSymbol(quote->GetSymbol(), group);
    quote->attachedToStream = 0;
    return true;
}

void CStreamingThreadSchwab::DropDetached() {
    CSingleLock lists(&symbolLists.m_mutex, TRUE);
    for (CStreamSymbolGroup& group : symbolLists.m_groups) {
        if (group.pendingRemove.empty()) continue;
        const std::set<CString> dropped(group.pendingRemove.begin(), group.pendingRemove.end());
        RemoveFrom(group.active, dropped);
        RemoveFrom(group.pendingAdd, dropped);
        group.pendingRemove.clear();
    }
}

void CStreamingThreadSchwab::RunPass() {
    if (!stopRequested.load() && sourceId == CSchwabInfo::kSourceId) {
        DropDetached();
        bool pending = false;
        {
            CSingleLock lists(&symbolLists.m_mutex, TRUE);
            pending = !symbolLists.m_freeList.empty();
        }
        if (pending) RequestInstruments();
    }
    CBrokerPollingThread::RunPass();
}

bool CStreamingThreadSchwab::RunQuoteCycle() {
    CSingleLock hold(&requestLock, TRUE);
    for (int assetKind : kAssetKinds) PollQuotes(assetKind);
    return true;
}

void CStreamingThreadSchwab::PollQuotes(int assetKind) {
    const int groupIndex = GroupOfAssetKind(assetKind);
    std::vector<CString> polled;
    {
        CSingleLock lists(&symbolLists.m_mutex, TRUE);
        const std::list<CString>& list = symbolLists.m_groups[groupIndex].pendingAdd;
        polled.assign(list.begin(), list.end());
    }
    bool changed = false;
    size_t next = 0;
    while (next < polled.size()) {
        if (stopRequested.load()) break;
        CSchwabBatch batch = NextBatch(polled, next);
        CSchwabSimpleRequest request;
        // Without a usable token nothing is asked; the symbols stay for the next cycle.
        if (!request.PrepareBearerRequest()) break;
        std::string body;
        if (!request.FetchBody(L"/marketdata/v1/quotes?symbols=" + batch.text, body) || body.empty())
            continue;
        CJsonDocument document;
        if (!document.Parse(body.c_str())) continue;
        CJsonItem& root = *document.GetRoot();
        // A fault (Schwab's own refusal) says nothing about the symbols: they are asked again.
        if (root.hasCurrent && root.IsNamed(L"fault")) continue;
        CSingleLock lists(&symbolLists.m_mutex, TRUE);
        std::vector<CString> answered;
        for (; root.hasCurrent; root.Next()) {
            auto quoteObject = root.GetChild();
            if (!quoteObject) continue;
            if (ApplySchwabQuote(assetKind, *quoteObject, SchwabQuoteSource::Quote, symbolLists.m_quoteMap,
                                 &answered))
                changed = true;
        }
        for (const CString& symbol : answered) batch.symbols.erase(symbol);
        // What Schwab left out of its answer it does not know: not found, and not asked again.
        for (const CString& symbol : batch.symbols) {
            auto found = symbolLists.m_quoteMap.find(symbol);
            if (found != symbolLists.m_quoteMap.end() && found->second->GetStatus() != kQuoteStatusNotFound &&
                found->second->SetNotFoundNow())
                changed = true;
        }
        RemoveFrom(symbolLists.m_groups[groupIndex].pendingAdd, batch.symbols);
    }
    if (changed) Notify(kMsgQuotesChanged, static_cast<WPARAM>(sourceId), 0);
}

void CStreamingThreadSchwab::RequestInstruments() {
    std::vector<CString> pending;
    {
        CSingleLock lists(&symbolLists.m_mutex, TRUE);
        pending.assign(symbolLists.m_freeList.begin(), symbolLists.m_freeList.end());
    }
    bool changed = false;
    size_t next = 0;
    while (next < pending.size()) {
        if (stopRequested.load()) break;
        CSchwabBatch batch = NextBatch(pending, next);
        CSchwabSimpleRequest request;
        if (!request.PrepareBearerRequest()) break;
        std::string body;
        if (!request.FetchBody(
                L"/marketdata/v1/instruments?symbol=" + batch.text + L"&projection=fundamental", body) ||
            body.empty())
            continue;
        CJsonDocument document;
        if (!document.Parse(body.c_str())) continue;
        CJsonItem& root = *document.GetRoot();
        if (root.hasCurrent) AddStatusLine(CSchwabInfo::kSourceId, L"Connection OK");
        CSingleLock lists(&symbolLists.m_mutex, TRUE);
        if (root.hasCurrent && root.IsNamed(L"instruments")) {
            for (auto elements = root.GetChild(); elements && elements->hasCurrent; elements->Next()) {
                auto element = elements->GetChild();
                if (!element) continue;
                const CRawQuoteSchwabFundamental record(*element);
                auto found = symbolLists.m_quoteMap.find(record.symbol.value);
                if (found != symbolLists.m_quoteMap.end() &&
                    found->second->UpdateFromSchwabFundamental(record))
                    changed = true;
            }
        }
        // Each equity is asked for once per attach, answered or not.
        RemoveFrom(symbolLists.m_freeList, batch.symbols);
    }
    if (changed) Notify(kMsgQuotesChanged, static_cast<WPARAM>(sourceId), 0);
}

void RegisterSchwabStreamClass() {
    RegisterQuoteStreamClass(CSchwabInfo::kSourceId, &StartSchwabThread);
    RegisterQuoteStreamClass(CjovWSocketsSchwab::kSourceId, [](CDayQuote&) -> IQuoteStream* {
        return static_cast<CStreamingThreadSchwab_WS*>(AfxBeginThread(
            RUNTIME_CLASS(CStreamingThreadSchwab_WS), THREAD_PRIORITY_NORMAL, 0, CREATE_SUSPENDED));
    });
}
