#pragma once
// The Splits table of a historic database: one row per symbol and split date, with room for a
// second split of the same date.

#include "engine/database/table_corporate_actions.h"

class CVDBTableHistSplits : public CVDBTableCorporateActions {
  public:
    enum Column : std::int32_t {
        kType = 3,
        kFactor = 4,
        kReason = 5,
        kSecondType = 6,
        kSecondFactor = 7,
        kSecondReason = 8,
        kColumnCount = 9,
    };

    // With no owner the wrapper only declares the table (for creating it).
    explicit CVDBTableHistSplits(CVDBDatabase* owner);
    void CreateSchema() override;
};
