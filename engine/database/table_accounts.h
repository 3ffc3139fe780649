#pragma once
// The Accounts table of the positions database: account descriptions, declared for the
// portfolio windows and never written.

#include "engine/database/table_base.h"

class CVDBTableAccounts : public CVDBTableBase {
  public:
    static constexpr std::int32_t kCount = 11;

    // With no owner the wrapper only declares the table (for creating it).
    explicit CVDBTableAccounts(CVDBDatabase* owner);
    void CreateSchema() override;
};
