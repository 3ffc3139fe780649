#pragma once
// Which intraday manager serves a symbol of a historic source, and the handle a quote feeds.
// A handle lives for the whole process and reaches the symbol's manager only while one exists,
// so a quote never holds a manager that its database has freed.

#include <cstdint>
#include <functional>

#include "engine/quotes/quote_intraday_links.h"
#include "platform/win/cstring.h"

class CIntradayManager;

class CIntradayManagerRegistry {
  public:
    static void Add(CIntradayManager& manager);
    static void Remove(CIntradayManager& manager);
    // The quote's handle of (historic source, symbol); null while no manager serves it.
    static IQuoteIntradayHistory* HandleFor(std::int32_t historicSourceId, const CString& symbol);
    // Runs `use` on the manager serving (source, symbol), under the registry's lock, so that
    // the manager cannot be freed meanwhile; false when none serves it.
    static bool WithManager(std::int32_t historicSourceId, const CString& symbol,
                            const std::function<void(CIntradayManager&)>& use);
};
