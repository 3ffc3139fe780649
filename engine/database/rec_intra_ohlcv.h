#pragma once
// The record of the IntraOHLCV scratch table: one intraday bar of one symbol, day and interval,
// written from the intraday days for the intraday bar grids.

#include <array>
#include <cstdint>

#include "engine/database/grid_inputs.h"
#include "engine/database/rec_base.h"
#include "engine/database/table_intra_ohlcv.h"

class CIntradayDay;

class CVDBRecIntraOHLCV : public CVDBRecBase {
  public:
    CVDBRecIntraOHLCV();

    // Starts a new row of the symbol's day with every value 0.
    void NewRow(std::int32_t symbolNumber, std::int32_t day);
    // Sets a value column (fld_Interval .. fld_VWAP, by column index); written when it differs
    // by 0.000001 or more from the held value, or the held value is 0.
    void Set(std::int32_t column, double value);
    double Get(std::int32_t column) const { return values_[static_cast<size_t>(column)]; }
    // Adds the row; false when it could not be added.
    bool Store();
    void Load() override;
    // Rows of keys from..to at the interval (regular hours only for modes 0 and 2), narrowed by
    // the filters and ordered by the sort list (by key and time, latest first, without one).
    void SelectRange(std::int64_t keyFrom, std::int64_t keyTo, std::int32_t interval, std::int32_t mode,
                     const CGridColumnFilterList* filters, const CGridColDBSortList* sorts);

    std::int64_t Key() const { return key_; }
    std::int32_t Day() const { return day_; }

  private:
    std::int64_t key_ = 0;
    std::int32_t day_ = 0;
    std::array<double, CVDBTableIntraOHLCV::kCount> values_{};
    std::array<bool, CVDBTableIntraOHLCV::kCount> set_{};
};

// Writes the day's bars with data (a live day's bar in progress excluded; for modes 0 and 2
// only those in regular hours) as new rows. The number of rows written.
std::int32_t WriteDayBars(CVDBRecIntraOHLCV& record, std::int32_t symbolNumber, std::int32_t interval,
                          std::int32_t mode, const CIntradayDay& day);
