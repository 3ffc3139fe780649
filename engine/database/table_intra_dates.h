#pragma once
// The IntraDates scratch table of the positions database: the days with stored intraday bars
// of the symbol that the intraday date-list grid shows, one row per day.

#include "engine/database/table_base.h"

class CVDBTableIntraDates : public CVDBTableBase {
  public:
    enum Column : std::int32_t { kKey = 0, kSymbolNumber = 1, kDay = 2, kCount = 3 };

    // With no owner the wrapper only declares the table (for creating it).
    explicit CVDBTableIntraDates(CVDBDatabase* owner);
    void CreateSchema() override;
};
