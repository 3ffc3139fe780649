/*
 * Binds the stock manager's callbacks to the running engine. The lookups written here fetch the
 * global options or document again on each call, so the services can be built before those exist
 * and answer false or null until they do. The view openers and the post function come from the
 * caller and are moved in.
 */
#include "engine/gui/localviews/stock_manager_services.h"

#include <utility>

#include "engine/core/status_logs.h"
#include "engine/gui/global_doc_access.h"
#include "engine/historic/thread/historic_thread.h"
#include "engine/historic/thread/historicals.h"
#include "engine/quotes/day_quote_thread.h"
#include "engine/router/global_doc.h"
#include "engine/settings/global_options.h"

namespace {

const wchar_t* const kAllSymbols = L"***";

bool ListHolds(bool historic, const CString& name) {
    const CGlobalOptions* options = GetGlobalOptions();
    // Without global options every name counts as unlisted.
    if (!options) return false;
    return (historic ? options->GetHistoricSourceList() : options->GetRealtimeSourceList()).HasSource(name);
}

CHistoricals* RunningHistoricals(std::int32_t sourceId) {
    CGlobalDoc* doc = GetGlobalDocument();
    // The cast gives null both for an empty m_pHistoric and for an object of another type, so one
    // test of the result covers both.
    auto* thread = doc ? dynamic_cast<CHistoricThread*>(doc->m_pHistoric) : nullptr;
    return thread ? thread->GetHistoricalsById(sourceId) : nullptr;
}

}  // namespace

StockManagerServices StockManagerServices::FromEngine(
    SymbolOpener dayView, SymbolOpener intradayView, SymbolOpener historicView,
    std::function<void(UINT, WPARAM, LPARAM)> postToEngine) {
    StockManagerServices services;
    services.hasDaySource = [](const CString& name) { return ListHolds(false, name); };
    services.hasHistoricSource = [](const CString& name) { return ListHolds(true, name); };
    services.findQuoteSet = [](int sourceId) -> CDayQuote* {
        CGlobalDoc* doc = GetGlobalDocument();
        auto* quotes = doc ? dynamic_cast<CDayQuoteThread*>(doc->m_pDayQuote) : nullptr;
        return quotes ? quotes->FindQuoteSet(sourceId) : nullptr;
    };
    services.grids = CProviderGridServices::FromEngine();
    services.symbolInfoList = [](std::int32_t sourceId) -> CHistSymbolInfoList* {
        CHistoricals* historicals = RunningHistoricals(sourceId);
        // Points at the list the historicals object hands out by reference; the caller does not
        // own it.
        return historicals ? &historicals->GetSymbolInfoList() : nullptr;
    };
    services.postToEngine = std::move(postToEngine);
    services.statusLine = [](int sourceId, const CString& text) { AddStatusLine(sourceId, text); };
    services.openDayView = std::move(dayView);
    services.openIntradayView = std::move(intradayView);
    services.openHistoricView = std::move(historicView);
    return services;
}

// Compares the whole name, so "***A" is an ordinary symbol.
bool IsAllSymbolsName(const CString& symbol) { return symbol == kAllSymbols; }

// Writes the line only; leaving the symbol out is up to the caller.
void LogAllSymbolsNameSkipped(const StockManagerServices& services, int sourceId) {
    services.Log(sourceId,
                 L"Stock Manager: the symbol \"***\" was skipped, that name stands for every symbol");
}
