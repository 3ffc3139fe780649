#pragma once
// The grid queries of a historic database: its Symbols table, and one bar table joined with the
// symbol's name, exchange and id from Symbols.

#include <cstdint>

#include "engine/database/cursor.h"

class CVDBTableHistData;
class CVDBTableSymbols;

class CVDBCursorHistSymbol : public CVDBCursor {
  public:
    CVDBCursorHistSymbol(CVDBTableSymbols* symbols, std::int32_t sourceId);
    std::int32_t GetSourceId() const { return sourceId_; }

  private:
    std::int32_t sourceId_;
};

class CVDBCursorHistPeriodData : public CVDBCursor {
  public:
    CVDBCursorHistPeriodData(CVDBTableHistData* periodTable, CVDBTableSymbols* symbols);
    // A date key on the bar table's date column (0: none).
    void SetKeyRange(std::int32_t a) override;
    // A bar value of the current row by catalogue field id; 0 for ids without a column.
    double GetValueByFieldId(std::int32_t fieldId);

  private:
    CVDBTableSymbols* symbols_;
};
