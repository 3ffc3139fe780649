#pragma once
// The per-symbol date indexes of one historic database, one map per period, kept by the
// database's manager and handed to the indicator sets that store bars.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>

#include "engine/database/date_index.h"
#include "platform/win/cstring.h"

class CSymbolPeriodCache {
  public:
    // Makes the intraday manager of a symbol (letter 'I'); installed by the intraday store.
    using IntradayFactory = std::function<std::unique_ptr<CDateIndex>(
        std::int32_t number, const CString& symbol, std::int32_t source, CSymbolPeriodCache* cache)>;
    static void SetIntradayFactory(IntradayFactory factory);

    // The date index of the symbol number for the letter (daily letters and their aliases, W,
    // M; I the intraday manager when the intraday store is installed), created when missing;
    // null for any other letter.
    CDateIndex* GetOrCreate(wchar_t letter, std::int32_t number, const CString& symbol, std::int32_t source);
    CDateIndex* Find(wchar_t letter, std::int32_t number) const;
    // Find by a period code.
    CDateIndex* FindByPeriodCode(std::int32_t code) const;
    // Deletes every index of the letter's map.
    void FreeLetter(wchar_t letter);
    // Who hears that a symbol's intraday days changed (the database's intraday queue).
    void SetIntradayChangeListener(std::function<void(const CString&)> listener);
    void NotifyIntradayChanged(const CString& symbol) const;

  private:
    using Map = std::map<std::int32_t, std::unique_ptr<CDateIndex>>;
    Map* MapOf(wchar_t letter);
    const Map* MapOf(wchar_t letter) const;

    mutable std::mutex mutex_;
    Map daily_;
    Map weekly_;
    Map monthly_;
    Map intraday_;
    std::function<void(const CString&)> intradayChanged_;
};
