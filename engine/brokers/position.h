#pragma once
// CPosition: one holding of one broker account, as the broker reports it, plus the values the
// engine's valuation adds (last price, value, gains) and the recent closes the portfolio grid
// keeps for its chart. The same record serves every broker: a broker fills the members it has.

#include <memory>
#include <vector>

#include "engine/brokers/optional_field.h"
#include "engine/core/json_item.h"
#include "platform/win/cstring.h"

class CPosition {
  public:
    // An empty position of an account, which a broker reader then fills.
    explicit CPosition(const CString& accountId) : accountId(accountId) {}
    // An empty position with its symbol; also the summary rows ("{Positions}", "{Cash}",
    // "{Margin}", "{All}") of the valuation.
    CPosition(const CString& accountId, const CString& symbol) : symbol(symbol), accountId(accountId) {}

    // Fills the position from one element of E*Trade's "Position" array.
    void ReadETrade(CJsonItem& item);
    // A new position of the account from one element of a Schwab account's "positions" (read
    // with the Schwab client, engine/providers/schwab).
    static std::unique_ptr<CPosition> ReadSchwab(const CString& accountId, CJsonItem& item);
    // A position of the account from one Tradier "position" object.
    static std::unique_ptr<CPosition> ReadTradier(const CString& accountId, CJsonItem& item);

    // Stores cost, value and previous-close value (added to the held ones with accumulate) and
    // derives the gains from them.
    void SetTotals(double cost, double value, double previousCloseValue, bool accumulate);

    CString symbol;
    double gain = 0;
    double gainPercent = 0;
    double dayGain = 0;
    double dayGainPercent = 0;
    double value = 0;
    double previousCloseValue = 0;
    double lastPrice = 0;
    CString symbolName;
    COptionalDouble quantity;
    COptionalDouble purchasePrice;
    COptionalDouble fees;
    COptionalDouble cost;
    COptionalText dateAcquired;
    COptionalText positionId;
    COptionalText brokerSymbol;
    COptionalDouble shortQuantity;
    COptionalDouble averagePrice;
    COptionalDouble dayProfitLoss;
    COptionalDouble dayProfitLossPercent;
    COptionalDouble longQuantity;
    COptionalText cusip;
    COptionalText description;
    COptionalInt instrumentId;
    COptionalText assetType;
    COptionalDouble marketValue;
    COptionalDouble commissions;
    COptionalDouble otherFees;
    COptionalText positionIndicator;
    COptionalText positionType;
    COptionalDouble totalCost;
    COptionalDouble totalGain;
    COptionalDouble totalGainPercent;
    COptionalDouble percentOfPortfolio;
    COptionalDouble costPerShare;
    COptionalDouble todayCommissions;
    COptionalDouble todayFees;
    COptionalDouble todayPricePaid;
    COptionalDouble todayQuantity;
    COptionalDouble adjustedPreviousClose;
    COptionalText lotsDetails;
    COptionalText quoteDetails;
    COptionalText productSymbol;
    COptionalText securityType;
    COptionalInt expiryYear;
    COptionalInt expiryMonth;
    COptionalInt expiryDay;
    COptionalDouble strikePrice;
    COptionalText productIdSymbol;
    COptionalDouble lastTrade;
    COptionalText lastTradeTime;
    COptionalDouble change;
    COptionalDouble changePercent;
    COptionalDouble volume;
    COptionalText quoteStatus;
    // Schwab position members.
    COptionalDouble settledLongQuantity;
    COptionalDouble settledShortQuantity;
    COptionalDouble agedQuantity;
    COptionalDouble maintenanceRequirement;
    COptionalDouble averageLongPrice;
    COptionalDouble averageShortPrice;
    COptionalDouble taxLotAverageLongPrice;
    COptionalDouble taxLotAverageShortPrice;
    COptionalDouble longOpenProfitLoss;
    COptionalDouble shortOpenProfitLoss;
    COptionalDouble previousSessionLongQuantity;
    COptionalDouble previousSessionShortQuantity;
    COptionalDouble currentDayCost;
    COptionalDouble netChange;
    CString accountId;
    // Filled by the portfolio grid with the symbol's recent daily closes when it finds it empty.
    std::vector<double> recentCloses;
};
