#pragma once
// CTransactionInfo: one transaction of one broker account. The broker's own transaction record
// (E*Trade's, Schwab's, Tradier's) is held behind CBrokerTransaction, which knows how its
// values go into a row of the broker's transactions table.

#include <cstdint>
#include <memory>

#include "engine/database/rec_transactions.h"
#include "platform/win/cstring.h"

// A broker record that an account owns (balances, transactions); freed with its owner.
class CBrokerRecord {
  public:
    virtual ~CBrokerRecord() = default;
};

class CBrokerTransaction : public CBrokerRecord {
  public:
    // The values of the transactions-table row that the record gives.
    virtual CTransactionRowValues RowValues() const = 0;
};

class CTransactionInfo {
  public:
    CTransactionInfo(std::int32_t brokerSourceId, const CString& accountId,
                     std::unique_ptr<CBrokerTransaction> record, double date)
        : broker(brokerSourceId), account(accountId), date(date), record(std::move(record)) {}

    std::int32_t broker;
    CString account;
    double date;  // OLE date of the transaction
    std::unique_ptr<CBrokerTransaction> record;
};
