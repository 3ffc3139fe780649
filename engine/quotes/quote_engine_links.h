#pragma once
// The engine services the quote layer calls: they belong to the engine program, the updaters
// and the GUI, which install them at start-up. Each may be left empty; the quote layer then
// goes on without the service as noted per entry.

#include <functional>

#include "platform/win/hwnd.h"

struct CQuoteEngineLinks {
    // Restarts a source's stream and attaches its records again (jovDelete "RESETCONNECTION").
    std::function<void(int sourceId)> restartStream;
    // Whether the FMP updater runs and has finished its start-up load; empty: not ready, so the
    // FMP websocket set answers nothing.
    std::function<bool()> fmpUpdaterReady;
    // Whether the engine's global document exists; empty: it does (passes run).
    std::function<bool()> globalDocumentExists;
    // The start-up check of the maker's web server (version check and alert); empty: skipped.
    std::function<void()> runStartupCheck;
    // Completes a begun Schwab account refresh; true when the account list was swapped.
    std::function<bool()> finishSchwabAccountRefresh;
    // The same for E*Trade (run while its account option 443 is 1).
    std::function<bool()> finishETradeAccountRefresh;
    std::function<bool()> finishTradierAccountRefresh;
    // The engine's main window, told when the Schwab account list was refreshed.
    HWND mainWindow = nullptr;
};

void SetQuoteEngineLinks(CQuoteEngineLinks links);
// A copy of the links in force.
CQuoteEngineLinks GetQuoteEngineLinks();
