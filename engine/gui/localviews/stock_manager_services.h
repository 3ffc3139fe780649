#pragma once
// What the stock manager's grids need of the engine: the quote sets of the real-time sources,
// the historic databases and their request lists, the engine window the change notices go to,
// the status logs and the views a symbol opens in. The running engine's are FromEngine; tests
// give their own, so the rules run headless over real quote sets and databases.

#include <cstdint>
#include <functional>

#include "engine/gui/grids/provider_grid.h"
#include "platform/win/cstring.h"
#include "platform/win/win_types.h"

class CDayQuote;
class CHistSymbolInfoList;

struct StockManagerServices {
    using SymbolOpener = std::function<void(const CString& symbol, const CString& sourceName)>;

    // Whether the options' real-time and historic source lists hold a source name.
    std::function<bool(const CString& name)> hasDaySource;
    std::function<bool(const CString& name)> hasHistoricSource;
    // The quote set of a real-time source id, or null; never makes one.
    std::function<CDayQuote*(int sourceId)> findQuoteSet;
    // The historic databases (historicDatabase) and the larger-font option of the grids.
    CProviderGridServices grids;
    // The list of placed requests of a historic source id; null without its historicals object.
    std::function<CHistSymbolInfoList*(std::int32_t sourceId)> symbolInfoList;
    // Posts a message to the engine's window (the hidden frame).
    std::function<void(UINT message, WPARAM wParam, LPARAM lParam)> postToEngine;
    // A line in the status log of a source.
    std::function<void(int sourceId, const CString& text)> statusLine;
    SymbolOpener openDayView;
    SymbolOpener openIntradayView;
    SymbolOpener openHistoricView;

    // The running engine's, with the hidden frame's openers.
    static StockManagerServices FromEngine(SymbolOpener dayView, SymbolOpener intradayView,
                                           SymbolOpener historicView,
                                           std::function<void(UINT, WPARAM, LPARAM)> postToEngine);

    void Post(UINT message, WPARAM wParam, LPARAM lParam) const {
        if (postToEngine) postToEngine(message, wParam, lParam);
    }
    void Log(int sourceId, const CString& text) const {
        if (statusLine) statusLine(sourceId, text);
    }
};

// The context commands both grids offer on their rows (after Copy and Copy with headers).
struct StockManagerCommands {
    static constexpr UINT kDelete = 1001;
    static constexpr UINT kUndelete = 1002;
    static constexpr UINT kRefreshDataCalls = 1003;
    static constexpr UINT kClearRequests = 1004;
};

// "***" names every symbol to the deletions and the request list: a symbol that is literally
// "***" is never handed on, its source's log says why.
bool IsAllSymbolsName(const CString& symbol);
void LogAllSymbolsNameSkipped(const StockManagerServices& services, int sourceId);
