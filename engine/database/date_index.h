#pragma once
// The stored days of one symbol and period, ascending and unique, so that a date turns into
// "how many bars back from the latest" without asking the database.

#include <cstdint>
#include <vector>

#include "platform/win/cstring.h"

class CSymbolPeriodCache;
class CVDBRecHistIntraday;

class CDateIndex {
  public:
    CDateIndex(std::int32_t symbolNumber, const CString& symbol, std::int32_t historicSourceId,
               CSymbolPeriodCache* cache);
    virtual ~CDateIndex() = default;

    // A day before the first day starts the index again; a day not after the last is ignored.
    void AddDay(std::int32_t day, std::int32_t position);
    // Empties the index for a walk over the whole history.
    void Reset();
    // Adds the day of every row of the record's selection (1-based positions) and marks the
    // index loaded; the intraday manager also takes the days themselves.
    virtual void LoadDays(CVDBRecHistIntraday& record);
    // How many later days the index holds after the day (or after the nearest earlier day up to
    // nine days back); -1 when none of those is held.
    std::int32_t FindDateIndex(std::int32_t day) const;

    std::int32_t Count() const { return static_cast<std::int32_t>(days_.size()); }
    const std::vector<std::int32_t>& Days() const { return days_; }
    bool IsLoaded() const { return loaded_; }
    void SetLoaded(bool loaded) { loaded_ = loaded; }
    std::int32_t FirstDay() const { return firstDay_; }
    std::int32_t LastDay() const { return lastDay_; }
    std::int32_t LastPosition() const { return lastPosition_; }
    std::int32_t SymbolNumber() const { return symbolNumber_; }
    const CString& Symbol() const { return symbol_; }
    std::int32_t HistoricSourceId() const { return historicSourceId_; }
    CSymbolPeriodCache* Cache() const { return cache_; }

  private:
    std::vector<std::int32_t> days_;
    std::int32_t lastPosition_ = -1;
    std::int32_t lastDay_ = -1;
    std::int32_t firstDay_ = -1;
    std::int32_t symbolNumber_;
    bool loaded_ = false;
    CString symbol_;
    std::int32_t historicSourceId_;
    CSymbolPeriodCache* cache_;
};
