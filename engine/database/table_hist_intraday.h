#pragma once
// The HistDataIntraday table of a historic database: one row per symbol and day, the day's
// intraday bars stored as one block.

#include "engine/database/table_base.h"

class CVDBTableHistIntraday : public CVDBTableBase {
  public:
    enum Column : std::int32_t { kKey = 0, kSymbolNumber = 1, kDay = 2, kBlock = 3, kCount = 4 };

    // With no owner the wrapper only declares the table (for creating it).
    explicit CVDBTableHistIntraday(CVDBDatabase* owner);
    void CreateSchema() override;
};
