#pragma once
// The plain records that Tradier's JSON answers are read into. Each constructor walks one JSON
// object (members taken at their first occurrence, tabs made blanks) and derives what its
// consumers need: exchange times from epoch counts, the mid, the expiration.

#include <cstdint>

#include "engine/brokers/optional_field.h"
#include "engine/brokers/transaction_info.h"
#include "engine/core/json_item.h"

// One element of "quote" (quote answers) or "option" (option chains).
class CRawQuoteTradier {
  public:
    explicit CRawQuoteTradier(CJsonItem& item);

    COptionalText symbol, description, exch, type;
    COptionalDouble last, change, volume, open, high, low, close, bid, ask, changePercentage, averageVolume,
        lastVolume, tradeDate, prevClose, week52High, week52Low, bidSize;
    COptionalText bidExch;
    COptionalDouble bidDate, askSize;
    COptionalText askExch;
    COptionalDouble askDate;
    COptionalText rootSymbols, underlying;
    COptionalDouble strike, delta, gamma, theta, vega, rho, phi, bidIv, midIv, askIv, smvVol;
    COptionalText updatedAt;
    COptionalDouble openInterest;
    COptionalInt contractSize;
    COptionalText expirationDate, expirationType, optionType;

    // Derived: exchange times (OLE dates, 0 when unknown), the expiration, the mid.
    double tradeTime = 0, bidTime = 0, askTime = 0, expiration = 0, greeksTime = 0;
    bool greeksSeen = false;
    std::int32_t daysToExpiration = 0;
    double mid = 0;
    bool inTheMoney = false;
};

// The "balances" object of an account's balances answer, with its "margin", "cash" and "pdt"
// objects, which share eight slots (the first value met stays). The account owns it.
class CRawQuoteTradierBalances : public CBrokerRecord {
  public:
    explicit CRawQuoteTradierBalances(CJsonItem& item);

    COptionalDouble optionShortValue, totalEquity;
    COptionalText accountNumber, accountType;
    COptionalDouble closePl, currentRequirement, equity, longMarketValue, marketValue, openPl,
        optionLongValue, optionRequirement, pendingOrdersCount, shortMarketValue, stockLongValue, totalCash,
        unclearedFunds, pendingCash;
    COptionalDouble fedCall, maintenanceCall, optionBuyingPower, stockBuyingPower, stockShortValue, sweep,
        cashAvailable, unsettledFunds;
};

// One element of "event" in an account's history answer, with its detail object ("trade",
// "dividend" or "option" in full; "journal", "ach", "transfer", "adjustment" or "interest" for
// its description and quantity). The transaction that holds it owns it.
class CRawQuoteTradierHistoryEvent : public CBrokerTransaction {
  public:
    CRawQuoteTradierHistoryEvent(const CString& accountId, CJsonItem& item);
    CTransactionRowValues RowValues() const override;

    COptionalDouble amount;
    COptionalText date, type;
    COptionalDouble commission;
    COptionalText description;
    COptionalDouble price, quantity;
    COptionalText symbol, tradeType;
    CString accountId;
    // The event's index in the answer's "event" array; absent for a single event object.
    COptionalInt position;
    double dateTime = 0;
    // "Buy", "Sell", "Transfer", "Fees", "Dividend", "Interest" or empty.
    CString kind;
};
