#pragma once
// The IntraOHLCV scratch table of the positions database: the intraday bars of one symbol,
// day and interval that the intraday bar grids show, one row per bar.

#include "engine/database/table_base.h"

class CVDBTableIntraOHLCV : public CVDBTableBase {
  public:
    enum Column : std::int32_t {
        kKey = 0,
        kSymbolNumber,
        kDay,
        kInterval,
        kIsRegularHours,
        kTimeRef,
        kOpen,
        kHigh,
        kLow,
        kClose,
        kPriorClose,
        kChange,
        kChangePercent,
        kVolume,
        kTotalVolume,
        kTypicalPrice,
        kVwap,
        kCount
    };

    // With no owner the wrapper only declares the table (for creating it).
    explicit CVDBTableIntraOHLCV(CVDBDatabase* owner);
    void CreateSchema() override;
};
