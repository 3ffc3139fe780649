#pragma once
// The Symbols table of a historic database: one row per symbol of the source with its id, the
// periods it keeps, the bookkeeping of each period, name, exchange, the status of each
// fundamentals data kind and six columns the database computes for the grids.

#include <cstdint>
#include <memory>

#include "engine/database/table_base.h"

class CHistSymbolIndex;
class CVDBRecHistSymbol;

namespace symbols_columns {
inline constexpr std::int32_t kCount = 104;
inline constexpr std::int32_t kSymbol = 0;
inline constexpr std::int32_t kSymbolId = 1;
inline constexpr std::int32_t kKeepDay = 2;  // then week, month, intraday
inline constexpr std::int32_t kOverallState = 6;
inline constexpr std::int32_t kFirstPeriodColumn = 7;
inline constexpr std::int32_t kValuesPerPeriod = 13;
inline constexpr std::int32_t kFirstCounter = 59;  // XX00 XX01 XX02 XX03 XX05 XX06 XX07
inline constexpr std::int32_t kName = 66;
inline constexpr std::int32_t kExchange = 67;
inline constexpr std::int32_t kFirstDataKindStatus = 68;
inline constexpr std::int32_t kDataKindStatusCount = 30;
inline constexpr std::int32_t kFirstComputed = 98;

// The column of value n (0 to 12) of period p (0 D, 1 W, 2 M, 3 I).
constexpr std::int32_t PeriodColumn(int p, int n) { return kFirstPeriodColumn + p * kValuesPerPeriod + n; }
}  // namespace symbols_columns

class CVDBTableSymbols : public CVDBTableBase {
  public:
    // With no owner the wrapper only declares the table (for creating it).
    CVDBTableSymbols(CVDBDatabase* owner, std::int32_t historicSourceId);
    void CreateSchema() override;

    // The symbol's record, loaded; with adding allowed a new record for an unknown symbol,
    // holding the next id of the index (given out under the table lock, never twice). None for
    // a text beginning with '!' and for an unknown symbol without adding. The caller owns it.
    std::unique_ptr<CVDBRecHistSymbol> GetSymbolRecord(const CString& symbol, bool addIfMissing,
                                                       CHistSymbolIndex& index);
    // The row count and the highest symbol id (0 and 1000000 for an empty table).
    void GetCountAndMaxId(std::int32_t& count, std::int32_t& highestId);

    std::int32_t GetSourceId() const { return sourceId_; }

  private:
    std::int32_t sourceId_;
};
