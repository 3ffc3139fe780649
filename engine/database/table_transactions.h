#pragma once
// A transactions table of the positions database (one per broker, named by the broker): every
// transaction of the broker's accounts, rows only ever added.

#include "engine/database/table_base.h"

namespace jov::database::kit {
class KitDatabase;
}

class CVDBTableTransactions : public CVDBTableBase {
  public:
    enum Column : std::int32_t { kAccount = 0, kDateTime = 1, kActivityId = 2, kCount = 18 };

    // Over the open table of that name.
    CVDBTableTransactions(CVDBDatabase* owner, const CString& tableName);
    // Declares the table and creates it in the kit database (a new positions database).
    CVDBTableTransactions(jov::database::kit::KitDatabase& database, const CString& tableName);
    void CreateSchema() override;

  private:
    CString name_;
};
