#pragma once
// The E*Trade answer records: the balances of an account, one transaction, and one quote of the
// quote answer. Each is read from its JSON object with the optional-member convention.

#include "engine/brokers/optional_field.h"
#include "engine/brokers/transaction_info.h"
#include "engine/core/json_item.h"

class CRawQuoteETradeBalances : public CBrokerRecord {
  public:
    explicit CRawQuoteETradeBalances(CJsonItem& item);

    COptionalText accountId, accountType, optionLevel, accountDescription;
    COptionalInt quoteMode;
    COptionalText dayTraderStatus, accountMode;
    COptionalDouble fundsForOpenOrdersCash, moneyMktBalance;
    COptionalDouble cashAvailableForInvestment, cashAvailableForWithdrawal, totalAvailableForWithdrawal,
        netCash, cashBalance, settledCashForInvestment, unSettledCashForInvestment,
        fundsWithheldFromPurchasePower, fundsWithheldFromWithdrawal, marginBuyingPower, cashBuyingPower,
        dtMarginBuyingPower, dtCashBuyingPower, shortAdjustBalance, accountBalance;
    COptionalDouble minEquityCall, fedCall, cashCall, houseCall;
    COptionalDouble totalAccountValue, netMv, netMvLong, netMvShort;
};

class CRawQuoteETradeTransaction : public CBrokerTransaction {
  public:
    CRawQuoteETradeTransaction(const CString& accountId, CJsonItem& item);
    CTransactionRowValues RowValues() const override;

    COptionalText transactionId, accountIdText;
    COptionalDouble transactionDate, postDate, amount;
    COptionalText description, transactionType, memo;
    OptionalBool imageFlag;
    COptionalText instType;
    COptionalInt storeId;
    COptionalText symbol, securityType;
    COptionalDouble quantity, price;
    COptionalText settlementCurrency, paymentCurrency;
    COptionalDouble fee;
    COptionalText displaySymbol;
    COptionalDouble settlementDate;
    COptionalText detailsUri;
    CString accountId;
    double transactionTime = 0;  // OLE date (UTC) of "transactionDate"
    CString kindText;
};

// The OLE date (UTC) of an epoch number in seconds, milliseconds, microseconds or nanoseconds;
// 0 for 15000 or less.
double ETradeEpochToOleDate(double value);

class CRawQuoteETrade {
  public:
    explicit CRawQuoteETrade(CJsonItem& item);

    COptionalText dateTime;
    COptionalDouble dateTimeUtc;
    COptionalText quoteStatus, ahFlag;
    OptionalBool hasMiniOptions, adjustedFlag;
    COptionalDouble ask, askSize;
    COptionalText askTime;
    COptionalDouble bid, bidSize;
    COptionalText bidTime, bidExchange;
    COptionalDouble changeClose, changeClosePercentage;
    COptionalText companyName;
    COptionalInt daysToExpiration, dirLast;
    COptionalDouble dividend, eps, estEarnings, exDividendDate, high, high52, lastTrade, low, low52, open,
        openInterest;
    COptionalText optionStyle, optionUnderlier;
    COptionalDouble previousClose, previousDayVolume;
    COptionalText primaryExchange, symbolDescription;
    COptionalDouble totalVolume, upc, cashDeliverable, marketCap, sharesOutstanding;
    COptionalText nextEarningDate;
    COptionalDouble beta, yield, declaredDividend, dividendPayableDate, pe, week52LowDate, week52HiDate,
        intrinsicValue, timePremium, optionMultiplier, contractSize, expirationDate, timeOfLastTrade,
        averageVolume;
    // Extended hours ("ExtendedHourQuoteDetail" inside "All").
    COptionalDouble extLastPrice, extChange, extPercentChange, extBid, extBidSize, extAsk, extAskSize,
        extVolume, extTimeOfLastTrade;
    COptionalText extTimeZone, extQuoteStatus;
    COptionalText symbol, securityType;
};
