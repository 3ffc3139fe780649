#pragma once
// The option chains a broker keeps by underlying: for each underlying its expiry dates, sorted
// by day and found by day. The brokers' option readers fill them on their own threads; every
// reader and writer holds the map's lock while it works on the map or a chain in it.

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/win/cstring.h"

class COptionSymbolDate {
  public:
    // The expiry date as the provider gave it (year-month-day); its day is the whole OLE date,
    // 0 when the text is no date.
    explicit COptionSymbolDate(const CString& expiryText);

    CString expiryText;
    std::int32_t expiryDay = 0;
    CString expirationType;
};

class COptionInfoByRoot {
  public:
    explicit COptionInfoByRoot(const CString& symbol) : symbol(symbol) {}

    // Files the date by its day: a date of the same day is replaced; returns the date's index in
    // the sorted dates.
    std::int64_t InsertOrReplace(std::unique_ptr<COptionSymbolDate> date);
    int CountDates() const { return static_cast<int>(dates_.size()); }
    const COptionSymbolDate* DateAt(int index) const { return dates_[index].get(); }
    const COptionSymbolDate* FindDay(std::int32_t day) const;

    CString symbol;

  private:
    std::vector<std::unique_ptr<COptionSymbolDate>> dates_;  // ascending by day, one per day
};

class COptionInfoByRootMap {
  public:
    // The chain of the symbol (exact match); with create, a new empty one when missing. The
    // caller holds Lock() while it uses the chain.
    COptionInfoByRoot* FindOrAdd(const CString& symbol, bool create);
    std::mutex& Lock() { return lock_; }

  private:
    std::mutex lock_;
    std::map<CString, std::unique_ptr<COptionInfoByRoot>> chains_;
};
