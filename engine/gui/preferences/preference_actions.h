#pragma once
// What the pages' apply steps set off besides writing settings: the restart prompt, telling the
// streaming threads, recomputing the historic update times, re-colouring the grids, and what the
// command links open. The sheet hands the engine's own to its pages; tests hand their own.

#include <functional>

#include "platform/win/cstring.h"

class CGlobalOptions;

struct PreferenceActions {
    std::function<void(bool offerDataDeletion)> promptRestart;
    std::function<void()> notifyStreamsSettingsChanged;
    std::function<void()> logHistoricUpdateTimes;
    std::function<void()> applyGridColorsToAllWindows;
    // An address opened in the user's browser (a help page or a web site).
    std::function<void(const CString& address)> openUrl;
    // Asks the streaming thread of a real-time source for a pass now; queues at most one request
    // and does nothing while the source has no thread.
    std::function<void(int sourceId)> wakeStreamThreads;
    // Every symbol of the quote set of a real-time source removed (none when it has no set).
    std::function<void(int sourceId)> emptyQuoteSet;
    // The broker's sign-in window (1 Tradier, 2 TD Ameritrade, 3 Schwab, 4 E*Trade) opened by the
    // hidden frame.
    std::function<void(int broker)> openSignIn;

    // The engine's: the restart prompt, the global document's streams, the market-time service
    // the user's browser and the day-quote thread's streams. The grid colours are the hidden frame's, which
    // sets them itself.
    static PreferenceActions Engine(CGlobalOptions& options);
};
