#pragma once
// The Status table of a historic database: one row per imported file key.

#include "engine/database/table_base.h"

class CVDBTableHistStatus : public CVDBTableBase {
  public:
    enum Column : std::int32_t { kKey = 0, kStartDate = 1, kEndDate = 2, kPeriods = 3, kColumnCount = 4 };

    // With no owner the wrapper only declares the table (for creating it).
    explicit CVDBTableHistStatus(CVDBDatabase* owner);
    void CreateSchema() override;

    // The key's row with its dates and period count set to 0, added when missing (the key cut
    // to 24 characters).
    bool ResetRow(const CString& key);
    bool HasKey(const CString& key);
};
