#pragma once
// The per-symbol date indexes of one historic database, one map per period, kept by the
// database's manager and handed to the indicator sets that store bars.

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>

#include "engine/database/date_index.h"
#include "platform/win/cstring.h"

class CSymbolPeriodCache {
  public:
    // The date index of the symbol number for the letter (daily letters and their aliases, W,
    // M), created when missing; null for any other letter.
    CDateIndex* GetOrCreate(wchar_t letter, std::int32_t number, const CString& symbol, std::int32_t source);
    CDateIndex* Find(wchar_t letter, std::int32_t number) const;
    // Find by a period code.
    CDateIndex* FindByPeriodCode(std::int32_t code) const;
    // Deletes every index of the letter's map.
    void FreeLetter(wchar_t letter);

  private:
    using Map = std::map<std::int32_t, std::unique_ptr<CDateIndex>>;
    Map* MapOf(wchar_t letter);
    const Map* MapOf(wchar_t letter) const;

    mutable std::mutex mutex_;
    Map daily_;
    Map weekly_;
    Map monthly_;
};
