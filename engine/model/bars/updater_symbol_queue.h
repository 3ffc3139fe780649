#pragma once
// The symbol queues of the database updaters: a history download hands each symbol it fetched
// to its provider's updater, which refreshes the symbol's rows in its own tables. An updater
// installs its queue when it starts; until then (and without an updater) the symbols are not
// kept anywhere.

#include <cstdint>

#include "platform/win/cstring.h"

class IUpdaterSymbolQueue {
  public:
    virtual ~IUpdaterSymbolQueue() = default;
    // Called from the downloading thread; the queue locks what it shares with its updater.
    virtual void QueueSymbol(const CString& symbol) = 0;
    // Whether the symbol waits in the queue or its rows are being refreshed now.
    virtual bool HoldsSymbol(const CString& symbol) const = 0;
};

// Installs the queue of the source's updater (1031 EODHD, 1037 FMP); null removes it. The caller
// keeps the queue alive while installed.
void SetUpdaterSymbolQueue(std::int32_t sourceId, IUpdaterSymbolQueue* queue);

// Hands the symbol to the source's updater queue; false when none is installed.
bool QueueSymbolForUpdater(std::int32_t sourceId, const CString& symbol);

// Whether the source's updater still has the symbol to refresh (queued or under way): what it
// stores for the symbol may be about to come.
bool IsSymbolWithUpdater(std::int32_t sourceId, const CString& symbol);
