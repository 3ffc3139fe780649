#pragma once
// The HistCalcs table of a historic database: one row of saved calculator state per key.

#include "engine/database/table_base.h"

class CVDBTableHistCalcs : public CVDBTableBase {
  public:
    enum Column : std::int32_t { kKey = 0, kState = 1 };

    // With no owner the wrapper only declares the table (for creating it).
    explicit CVDBTableHistCalcs(CVDBDatabase* owner);
    void CreateSchema() override;
};
