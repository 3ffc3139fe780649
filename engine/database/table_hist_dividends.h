#pragma once
// The Dividends table of a historic database: one row per symbol and ex-dividend date.

#include "engine/database/table_corporate_actions.h"

class CVDBTableHistDividends : public CVDBTableCorporateActions {
  public:
    enum Column : std::int32_t {
        kPaidDate = 3,
        kRecordDate = 4,
        kDeclaredDate = 5,
        kType = 6,
        kAmount = 7,
        kFrankedPercent = 8,
        kSecondAmount = 9,
        kFlag = 10,
        kQualified = 11,
        kAdjustedAmount = 12,
        kCountry = 13,
        kCurrency = 14,
        kYield = 15,
        kColumnCount = 16,
    };

    // With no owner the wrapper only declares the table (for creating it).
    explicit CVDBTableHistDividends(CVDBDatabase* owner);
    void CreateSchema() override;
};
