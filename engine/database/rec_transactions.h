#pragma once
// The record of a transactions table: one transaction of one account at one date and time.

#include <memory>

#include "engine/database/rec_owned_values.h"
#include "engine/database/table_transactions.h"

class CVDBRecTransactions : public CVDBRecOwnedValues {
  public:
    CVDBRecTransactions();
};

// A new record of the account and date-time; never looked up, so every store adds a row.
// `found` is always false.
std::unique_ptr<CVDBRecTransactions> NewTransactionRecord(CVDBTableTransactions* table, const CString& account,
                                                          double dateTime, bool& found);
