#pragma once
// The Schwab answer records: the user-preference elements (accounts, streamer connection data,
// offers), the account numbers with their hash values, the three balance objects of an account
// and one transaction with its transfer items and instruments. Each is read from its JSON object
// with the optional-member convention: a member is taken at its first occurrence only.

#include <list>
#include <memory>

#include "engine/brokers/optional_field.h"
#include "engine/brokers/transaction_info.h"
#include "engine/core/json_item.h"

class CRawQuoteSchwabAccountInfo {
  public:
    explicit CRawQuoteSchwabAccountInfo(CJsonItem& item);
    COptionalText accountNumber;
    OptionalBool primaryAccount;
    COptionalText type, nickName, displayAcctId;
    OptionalBool autoPositionEffect;
    COptionalText accountColor, lotSelectionMethod;
};

class CRawQuoteSchwabStreamerInfo {
  public:
    CRawQuoteSchwabStreamerInfo() = default;
    explicit CRawQuoteSchwabStreamerInfo(CJsonItem& item);
    COptionalText streamerSocketUrl, schwabClientCustomerId, schwabClientCorrelId, schwabClientChannel,
        schwabClientFunctionId;
};

class CRawQuoteSchwabOffers {
  public:
    explicit CRawQuoteSchwabOffers(CJsonItem& item);
    OptionalBool level2Permissions;
    COptionalText mktDataPermission;
};

class CRawQuoteSchwabAccountNumber {
  public:
    explicit CRawQuoteSchwabAccountNumber(CJsonItem& item);
    COptionalText accountNumber, hashValue;
};

// The balance objects list their members once (name, field) so that the fields and the reading
// rules cannot drift apart.
// clang-format off
#define JOV_SCHWAB_INITIAL_BALANCES(N, F)                                                                         \
    N(accruedInterest) N(cashAvailableForTrading) N(cashAvailableForWithdrawal) N(cashBalance) N(bondValue)       \
    N(cashReceipts) N(liquidationValue) N(longOptionMarketValue) N(longStockValue) N(moneyMarketFund)             \
    N(mutualFundValue) N(shortOptionMarketValue) N(shortStockValue) F(isInCall) N(unsettledCash)                 \
    N(cashDebitCallValue) N(pendingDeposits) N(accountValue) N(availableFundsNonMarginableTrade) N(buyingPower)   \
    N(dayTradingBuyingPower) N(dayTradingBuyingPowerCall) N(dayTradingEquityCall) N(equity) N(equityPercentage)   \
    N(longMarginValue) N(maintenanceCall) N(maintenanceRequirement) N(margin) N(marginEquity) N(regTCall)         \
    N(shortMarginValue) N(totalCash) N(marginBalance) N(shortBalance)

#define JOV_SCHWAB_CURRENT_BALANCES(N, F)                                                                          \
    N(accruedInterest) N(cashAvailableForTrading) N(cashAvailableForWithdrawal) N(cashBalance) N(bondValue)       \
    N(cashReceipts) N(liquidationValue) N(longOptionMarketValue) N(moneyMarketFund) N(mutualFundValue)            \
    N(shortOptionMarketValue) N(unsettledCash) N(cashDebitCallValue) N(pendingDeposits) N(longMarketValue)        \
    N(savings) N(shortMarketValue) N(cashCall) N(longNonMarginableMarketValue) N(totalCash) N(marginBalance)      \
    N(availableFunds) N(availableFundsNonMarginableTrade) N(buyingPower) N(buyingPowerNonMarginableTrade)         \
    N(dayTradingBuyingPower) N(equity) N(equityPercentage) N(longMarginValue) N(maintenanceCall)                  \
    N(maintenanceRequirement) N(regTCall) N(shortBalance) N(shortMarginValue) N(sma)

#define JOV_SCHWAB_PROJECTED_BALANCES(N, F)                                                                        \
    N(cashAvailableForTrading) N(availableFunds) N(availableFundsNonMarginableTrade) N(buyingPower)               \
    N(dayTradingBuyingPower) N(dayTradingBuyingPowerCall) N(maintenanceCall) N(regTCall) F(isInCall)              \
    N(stockBuyingPower) N(cashAvailableForWithdrawal)
// clang-format on

#define JOV_SCHWAB_NUMBER_FIELD(name) COptionalDouble name;
#define JOV_SCHWAB_FLAG_FIELD(name) OptionalBool name;

class CRawQuoteSchwabInitialBalances : public CBrokerRecord {
  public:
    explicit CRawQuoteSchwabInitialBalances(CJsonItem& item);
    JOV_SCHWAB_INITIAL_BALANCES(JOV_SCHWAB_NUMBER_FIELD, JOV_SCHWAB_FLAG_FIELD)
};

class CRawQuoteSchwabCurrentBalances : public CBrokerRecord {
  public:
    explicit CRawQuoteSchwabCurrentBalances(CJsonItem& item);
    JOV_SCHWAB_CURRENT_BALANCES(JOV_SCHWAB_NUMBER_FIELD, JOV_SCHWAB_FLAG_FIELD)
};

class CRawQuoteSchwabProjectedBalances : public CBrokerRecord {
  public:
    explicit CRawQuoteSchwabProjectedBalances(CJsonItem& item);
    JOV_SCHWAB_PROJECTED_BALANCES(JOV_SCHWAB_NUMBER_FIELD, JOV_SCHWAB_FLAG_FIELD)
};

class CRawQuoteSchwabInstrument {
  public:
    explicit CRawQuoteSchwabInstrument(CJsonItem& item);
    COptionalText assetType, status, symbol, description, currency;
    COptionalInt instrumentId;
    COptionalDouble closingPrice;
    COptionalText type;
};

class CRawQuoteSchwabTransferItems {
  public:
    explicit CRawQuoteSchwabTransferItems(CJsonItem& item);
    COptionalDouble amount, cost, price;
    COptionalText feeType, positionEffect;
    std::unique_ptr<CRawQuoteSchwabInstrument> instrument;
};

class CRawQuoteSchwabTransaction : public CBrokerTransaction {
  public:
    explicit CRawQuoteSchwabTransaction(CJsonItem& item);
    CTransactionRowValues RowValues() const override;
    // Sets the derived values (event, symbol, price, quantity, fees, instrument type) from the
    // type and the transfer items.
    void DeriveSummary();

    COptionalInt activityId;
    COptionalText time, accountNumber, type, status, subAccount, tradeDate;
    COptionalInt positionId, orderId;
    COptionalDouble netAmount;
    COptionalText description, settlementDate;
    OptionalBool qualifiedDividend;
    std::list<std::unique_ptr<CRawQuoteSchwabTransferItems>> transferItems;

    double commission = 0;
    CString symbol;
    double price = 0;
    double quantity = 0;
    double dateTime = 0;
    CString eventText;
    CString instrumentType;
};

// Schwab's share-class and preferred forms in the engine's symbol form: BRK.B as BRK/B, PBR-A as
// PBR/PRA; symbols of at most 3 characters stay as they are.
CString SchwabSymbolToEngine(CString symbol);
