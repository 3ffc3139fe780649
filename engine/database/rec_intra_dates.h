#pragma once
// The record of the IntraDates scratch table: the days with stored intraday bars of one symbol,
// copied from its HistDataIntraday rows for the intraday date-list grid.

#include <cstdint>

#include "engine/database/grid_inputs.h"
#include "engine/database/rec_base.h"
#include "engine/database/table_intra_dates.h"

class CVDBRecHistIntraday;
class CVDBRecHistSymbol;

class CVDBRecIntraDates : public CVDBRecBase {
  public:
    CVDBRecIntraDates();

    // Selects the symbol's rows (latest day first) by its intraday period code (the symbol
    // number itself is taken as well); the table lock stays held. True when rows exist.
    bool SelectDatesForSymbol(std::int32_t code);
    bool SelectDatesForSymbol(const CVDBRecHistSymbol* symbol);
    // Adds one row per row of the days record's selection.
    void AddDatesFromDays(CVDBRecHistIntraday& days);
    // Adds the row of one day of the selected symbol.
    bool AddDay(std::int32_t day);
    // Adds the record as a new row, or updates its row.
    bool StoreRow();
    // The date-list grid's selection: the symbol's rows narrowed by the filters and ordered by
    // the sort list (latest day first without one).
    void SelectIntradayDates(std::int32_t code, const CGridColumnFilterList* filters,
                             const CGridColDBSortList* sorts);

    void Load() override;
    std::int32_t SymbolNumber() const { return symbolNumber_; }
    wchar_t PeriodLetter() const { return letter_; }
    std::int64_t Key() const { return key_; }
    std::int32_t LongA() const { return longA_; }
    std::int32_t LongB() const { return longB_; }

  private:
    void TakeCode(std::int32_t code);

    std::int32_t symbolNumber_ = 0;
    wchar_t letter_ = L'I';
    std::int64_t key_ = 0;
    std::int32_t longA_ = 0;
    std::int32_t longB_ = 0;
};
