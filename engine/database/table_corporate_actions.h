#pragma once
// The tables of a symbol's corporate actions (Dividends, Splits): one row per symbol and date,
// keyed by symbol id x 2^32 + day, so a symbol's rows sort by date within one key range. The
// date lookups the historical answers use live here.

#include <cstdint>

#include "engine/database/table_base.h"

class CVDBTableCorporateActions : public CVDBTableBase {
  public:
    static constexpr std::int32_t kKey = 0;
    static constexpr std::int32_t kSymbolId = 1;
    static constexpr std::int32_t kDate = 2;
    static constexpr std::int32_t kLatestDay = 99999;

    CVDBTableCorporateActions(CVDBDatabase* owner, const CString& tableName);

    // The symbol's rows in ascending date order.
    RecIdSet SelectSymbol(std::int32_t symbolId);
    // 0 for a date below 1; else -1 minus the number of the symbol's rows dated after it, the
    // position from the end of the last row on or before the date.
    std::int32_t GetDateIndex(std::int32_t symbolId, std::int32_t date);
    // The first row dated from `date` to `date` + 9999.
    bool FindFirstOnOrAfter(std::int32_t symbolId, std::int32_t date, RecId& recId);
    // The symbol's rows dated up to `date`, however early.
    RecIdSet SelectUpTo(std::int32_t symbolId, std::int32_t date);
    // Deletes every row of the symbol.
    void DeleteSymbol(std::int32_t symbolId);
    std::int32_t GetDateOfRecord(RecId recId);

  protected:
    // The key and its two computed parts, shared by both tables.
    void DeclareKeyColumns();

  private:
    RecIdSet Range(std::int32_t symbolId, std::int32_t lowDay, bool lowIncluded, std::int32_t highDay);
};
