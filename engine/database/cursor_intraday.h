#pragma once
// The grid cursors of the intraday grids over the positions database's scratch tables: one
// symbol's days of IntraDates for the date list, and the bars of one day and bar length of
// IntraOHLCV for a bar grid. Both read through their records' selections; without a sort of the
// grid's own they run oldest first (days by date, bars by day and time).

#include <cstdint>

#include "engine/database/rec_intra_dates.h"
#include "engine/database/rec_intra_ohlcv.h"
#include "engine/database/record_grid_cursor.h"

class CVDBIntraDatesGridCursor : public CVDBRecordGridCursor {
  public:
    // The symbol's rows by its intraday period key (the symbol number plus the 'I' offset).
    CVDBIntraDatesGridCursor(CVDBTableIntraDates* table, std::int32_t symbolCode);

    bool Requery(const CGridColumnFilterList& filters, const CGridColDBSortList& sorts) override;
    // The key, the symbol number and the day, by IntraDates column.
    double GetNumber(std::int32_t field) override;

  private:
    CVDBRecIntraDates& Dates() { return static_cast<CVDBRecIntraDates&>(Record()); }

    std::int32_t symbolCode_;
};

class CVDBIntraBarsGridCursor : public CVDBRecordGridCursor {
  public:
    // The bars of the symbol's day at the interval; hours modes 0 and 2 take only the bars
    // inside regular trading hours.
    CVDBIntraBarsGridCursor(CVDBTableIntraOHLCV* table, std::int32_t symbolNumber, std::int32_t day,
                            std::int32_t interval, std::int32_t hoursMode);

    bool Requery(const CGridColumnFilterList& filters, const CGridColDBSortList& sorts) override;
    // A value of the current bar by IntraOHLCV column.
    double GetNumber(std::int32_t field) override;

  private:
    CVDBRecIntraOHLCV& Bars() { return static_cast<CVDBRecIntraOHLCV&>(Record()); }

    std::int64_t key_;
    std::int32_t interval_;
    std::int32_t hoursMode_;
};
