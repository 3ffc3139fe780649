#pragma once
// The Positions table of the positions database: one row per broker, account and symbol, kept
// unique by looking a row up by that triple before writing it.

#include <memory>

#include "engine/database/table_base.h"

class CVDBTablePositions : public CVDBTableBase {
  public:
    enum Column : std::int32_t { kBroker = 0, kAccount = 1, kSymbol = 2, kCount = 40 };

    // With no owner the wrapper only declares the table (for creating it).
    explicit CVDBTablePositions(CVDBDatabase* owner);
    void CreateSchema() override;
    // The stored type of a column (CVDBFieldNew::Type).
    static std::int32_t ColumnType(std::int32_t column);
    // The rows of the triple, sorted by symbol and positioned on the first; null when the
    // broker or the account has no rows.
    std::unique_ptr<CVDBSelection> FindPosition(const CString& broker, const CString& account,
                                                const CString& symbol);
};
