#pragma once
// The plain records that Tradier's JSON answers are read into. Each constructor walks one JSON
// object (members taken at their first occurrence, tabs made blanks) and derives what its
// consumers need: exchange times from epoch counts, the mid, the expiration.

#include <cstdint>

#include "engine/core/json_item.h"
#include "engine/providers/brokers/optional_field.h"
#include "engine/providers/brokers/transaction_info.h"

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
    COptionalDouble closePl, currentRequirement, equity, longMarketValue, marketValue, openPl, optionLongValue,
        optionRequirement, pendingOrdersCount, shortMarketValue, stockLongValue, totalCash, unclearedFunds,
        pendingCash;
    COptionalDouble fedCall, maintenanceCall, optionBuyingPower, stockBuyingPower, stockShortValue, sweep,
        cashAvailable, unsettledFunds;
};
