#pragma once
// What the EODHD side of the engine remembers for the life of the process: the feeds EODHD
// refused for this account (each flag only ever goes from clear to set) and whether the EODHD
// symbol lists have been loaded. One object, reached through GetEODHDRequestCatalog.

#include <atomic>
#include <functional>

#include "platform/win/cstring.h"

class CEODHDRequestCatalog {
  public:
    std::atomic<bool> dailyLimitReached{false};
    std::atomic<bool> calendarRefused{false};
    std::atomic<bool> optionsRefused{false};
    std::atomic<bool> dividendsRefused{false};
    std::atomic<bool> splitsRefused{false};
    std::atomic<bool> shortInterestRefused{false};
    std::atomic<bool> marketCapRefused{false};
    std::atomic<bool> endOfDayRefused{false};
    std::atomic<bool> extendedEndOfDayRefused{false};
    std::atomic<bool> snapshotRefused{false};
    std::atomic<bool> fundamentalsRefused{false};
    std::atomic<bool> bondsRefused{false};
    std::atomic<bool> intradayRefused{false};
    // Set by the EODHD updater once the exchange and symbol lists are loaded.
    std::atomic<bool> symbolsLoaded{false};

    // The EODHD symbol table's look-up of a symbol's name and exchange, installed by the table's
    // owner; false when the symbol is not in the table (or no table is installed).
    using SymbolLookup = std::function<bool(const CString& symbol, CString& name, CString& exchange)>;
    void SetSymbolLookup(SymbolLookup lookup);
    bool LookUpSymbol(const CString& symbol, CString& name, CString& exchange) const;

  private:
    SymbolLookup lookup_;
};

CEODHDRequestCatalog& GetEODHDRequestCatalog();
