#pragma once
// The three bar tables of a historic database, HistDataDay, HistDataWeek and HistDataMonth: one
// row per bar of a symbol keyed by symbol id and day, with the bar's values, the indicator
// outputs of the standard indicator set and nine columns the database computes.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/database/table_base.h"

namespace hist_columns {
inline constexpr std::int32_t kCount = 110;
inline constexpr std::int32_t kKey = 0;
inline constexpr std::int32_t kSymbolId = 1;
inline constexpr std::int32_t kDate = 2;
inline constexpr std::int32_t kOpen = 3, kHigh = 4, kLow = 5, kClose = 6, kPriorClose = 7, kChange = 8,
                              kChangePercent = 9, kExtra1004 = 10, kVwap = 11, kUnadjClose = 12, kVolume = 13,
                              kOpenInterest = 14, kTrades = 15, kTurnover = 16, kNorgateAux1 = 17,
                              kNorgateAux2 = 18, kNorgateAux3 = 19, kTrueRange = 24, kDmPosNeg = 32,
                              kDiPosNeg = 33, kAdjustedClose = 62, kOnBalanceVolume = 83, kAtrPercent = 76,
                              kBondYield = 88, kFirstComputed = 93, kLastComputed = 101, kBbScore = 107,
                              kFveScore = 108;
// The column's name in every bar table.
const wchar_t* ColumnName(std::int32_t column);
// The value of a catalogue field id of daily (10xxx), weekly (20xxx) or monthly (30xxx) bars,
// read through `column`; ids without a column give 0 and set notServed.
double HistFieldValue(std::int32_t fieldId, const std::function<double(std::int32_t)>& column,
                      bool& notServed);
}  // namespace hist_columns

class CVDBTableHistData : public CVDBTableBase {
  public:
    // The period letter follows the table name: "HistDataWeek" W, "HistDataMonth" M, else D.
    CVDBTableHistData(CVDBDatabase* owner, const CString& tableName, std::int32_t historicSourceId);
    // A declaration-only wrapper of the letter's table (for creating it).
    static CString TableNameOf(wchar_t letter);
    void CreateSchema() override;

    std::int32_t GetDateOfRecord(RecId recId);
    // The first row of the symbol dated from `date` to `date` + 100.
    bool FindFirstOnOrAfter(std::int32_t codeOrId, std::int32_t date, RecId& recId);
    // The last row of the symbol dated from 100 to `date`; made the table's current record.
    bool GoToLastOnOrBefore(std::int32_t codeOrId, std::int32_t date, RecId& recId);
    // 0 for a date below 1; else minus one minus the number of the symbol's rows after the date.
    std::int32_t GetDateIndex(std::int32_t date, std::int32_t codeOrId);

    wchar_t GetPeriodLetter() const { return letter_; }
    std::int32_t GetSourceId() const { return sourceId_; }

    // Adds a bar row: the key and every stored value of the array, through one statement
    // prepared once per table (a retrieval adds thousands of rows of over a hundred columns).
    // The new row becomes the current record. Nothing on a failure.
    std::optional<RecId> InsertRow(std::int64_t key, const CVDBFieldValArray& values);

    // A period code reduced to the bare symbol id.
    static std::int32_t SymbolIdOf(std::int32_t codeOrId);

  private:
    // Drops the indexes older files keep on the id and day columns (no search reads them).
    void DropKeyPartIndexes();

    std::int32_t sourceId_;
    wchar_t letter_;
    std::string insertSql_;
    std::vector<std::int32_t> insertColumns_;
};
