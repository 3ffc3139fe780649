#pragma once
// The record of a transactions table: one transaction of one account at one date and time.

#include <memory>
#include <optional>

#include "engine/database/rec_owned_values.h"
#include "engine/database/table_transactions.h"

// The columns of a transaction row that a broker's transaction gives (each broker maps its own
// members onto them); the account and date-time are the record's keys.
struct CTransactionRowValues {
    CString timeText;
    CString tradeType;
    double netAmount = 0;
    CString type;
    double commission = 0;
    CString description;
    double price = 0;
    double quantity = 0;
    CString symbol;
    CString eventLabel;
    // The columns only Schwab's transactions fill.
    struct SchwabColumns {
        std::int32_t activityId = 0;
        CString status;
        CString subAccount;
        CString tradeDate;
        CString positionId;  // decimal text
        CString orderId;     // decimal text
    };
    std::optional<SchwabColumns> schwab;
};

class CVDBRecTransactions : public CVDBRecOwnedValues {
  public:
    CVDBRecTransactions();
    // Writes the broker's values with the compare-and-assign rule, stores when anything changed
    // (or the record is new) and flushes; true when stored.
    bool FillFromBroker(const CTransactionRowValues& values);
};

// A new record of the account and date-time; never looked up, so every store adds a row.
// `found` is always false.
std::unique_ptr<CVDBRecTransactions> NewTransactionRecord(CVDBTableTransactions* table,
                                                          const CString& account, double dateTime,
                                                          bool& found);
