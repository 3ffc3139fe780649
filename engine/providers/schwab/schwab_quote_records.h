#pragma once
// The Schwab quote records: one record per asset kind (equity, option, future, future option,
// forex) plus the instrument fundamentals. Each kind is read from a REST quote object (members
// by name inside "quote", "reference", ...) or from a streamer level-one content element
// (numbered keys), and the option also from one contract of a chain answer. Every field is an
// optional value that remembers presence and JSON null; the first occurrence of a member wins.

#include <cstdint>

#include "engine/brokers/optional_field.h"
#include "engine/core/json_item.h"

// Where a record is read from.
enum class SchwabQuoteSource { Quote, Stream, Chain };

// Asset kind codes of the records, also the asset kinds of the polling passes.
enum SchwabAssetKind : std::int32_t {
    kSchwabEquity = 0,
    kSchwabOption = 1,
    kSchwabFuture = 2,
    kSchwabForex = 3,
    kSchwabFutureOption = 4,
    kSchwabOtherAsset = 5,
};

class CRawQuoteSchwabBase {
  public:
    bool notFound = false;
    COptionalText symbol, assetMainType, assetSubType, cusip;
    COptionalInt ssid;
    COptionalDouble bidPrice, askPrice, lastPrice, bidSize, askSize, totalVolume, lastSize, highPrice,
        lowPrice, openPrice, closePrice, netChange, netPercentChange, tradeTime, quoteTime, high52Week,
        low52Week;
    COptionalText exchange, exchangeName, description;
    OptionalBool realtime, delayed;
    COptionalDouble mark, markChange, markPercentChange;
    std::int32_t assetKind = kSchwabOtherAsset;
    COptionalInt digits;

  protected:
    // The closing steps every reader shares: the symbol in upper case, the not-found mark.
    void FinishReading();
    // The kind when the asset type text names the reader's own type exactly.
    void SetKindWhenTyped(const wchar_t* assetType, std::int32_t kind);
};

class CRawQuoteSchwabEquity : public CRawQuoteSchwabBase {
  public:
    CRawQuoteSchwabEquity(CJsonItem& item, SchwabQuoteSource source);

    OptionalBool isShortable;
    COptionalDouble peRatio, divAmount, divYield, divPayAmount;
    COptionalText divExDate, divPayDate;
    COptionalDouble regularMarketLastPrice, regularMarketLastSize, regularMarketNetChange,
        regularMarketTradeTime, regularMarketPercentChange;
    COptionalText securityStatus, quoteType;
    COptionalDouble bidTime, askTime;
    COptionalText bidMICId, askMICId, lastMICId;
    COptionalDouble postMarketChange, postMarketPercentChange;
    OptionalBool isHardToBorrow;
    COptionalDouble htbQuantity, htbRate, avg10DaysVolume, avg1YearVolume;
    COptionalText declarationDate;
    COptionalDouble divFreq, eps, fundLeverageFactor;
    COptionalText lastEarningsDate, nextDivExDate, nextDivPayDate;
    COptionalDouble nAV, sharesOutstanding;
    COptionalText askId, bidId;
    OptionalBool marginable;
    COptionalInt shortable;
    COptionalText lastId;
    OptionalBool regularMarketQuote, regularMarketTrade;
    COptionalInt hardToBorrow;

  private:
    // A bid or ask time of eight digits completed from the quote time's leading digits.
    void CompleteStreamTime(COptionalDouble& time) const;
};

class CRawQuoteSchwabOption : public CRawQuoteSchwabBase {
  public:
    CRawQuoteSchwabOption(CJsonItem& item, SchwabQuoteSource source);

    COptionalDouble openInterest, volatility, moneyIntrinsicValue;
    COptionalInt expirationYear;
    COptionalDouble multiplier, strikePrice;
    COptionalText contractType, underlying;
    COptionalInt expirationMonth;
    COptionalText deliverables;
    COptionalDouble timeValue;
    COptionalInt expirationDay;
    COptionalDouble daysToExpiration, delta, gamma, theta, vega, rho;
    COptionalText securityStatus;
    COptionalDouble theoreticalOptionValue, underlyingPrice;
    COptionalText expirationType, settlementType;
    COptionalDouble lastTradingDay, indAskPrice, indBidPrice, indQuoteTime, impliedYield;
    COptionalText exerciseType;
    OptionalBool isPennyPilot;
    COptionalDouble theoreticalVolatility;
    COptionalText expirationDate;
    COptionalDouble extrinsicValue;
    COptionalText optionRoot;
    OptionalBool inTheMoney, mini, nonStandard;
    std::int32_t expirationDateSerial = 0;
    double tradeTimeMarket = 0;
    double quoteTimeMarket = 0;
    double midPrice = 0;
    COptionalInt contractDigits;
};

// The fields futures and future options share.
class CRawQuoteSchwabFutureBase : public CRawQuoteSchwabBase {
  public:
    COptionalDouble futurePercentChange;
    COptionalText securityStatus;
    COptionalDouble openInterest, tick, tickAmount;
    COptionalText product, futurePriceFormat, futureTradingHours;
    COptionalDouble futureMultiplier;
    OptionalBool futureIsActive;
    COptionalDouble futureSettlementPrice;
    COptionalText futureActiveSymbol;
    COptionalInt futureExpirationDate;
};

class CRawQuoteSchwabFuture : public CRawQuoteSchwabFutureBase {
  public:
    CRawQuoteSchwabFuture(CJsonItem& item, SchwabQuoteSource source);

    COptionalDouble bidTime, askTime;
    OptionalBool quotedInSession;
    COptionalDouble settleTime;
    COptionalText askId, bidId, lastId;
    OptionalBool futureIsTradable;
    COptionalText expirationStyle;
};

class CRawQuoteSchwabFutureOption : public CRawQuoteSchwabFutureBase {
  public:
    CRawQuoteSchwabFutureOption(CJsonItem& item, SchwabQuoteSource source);

    COptionalDouble settlementPrice;
    COptionalText contractType;
    COptionalDouble expirationDate, multiplier;
    COptionalText expirationStyle;
    COptionalDouble strikePrice;
    COptionalText underlying;
};

class CRawQuoteSchwabForex : public CRawQuoteSchwabBase {
  public:
    CRawQuoteSchwabForex(CJsonItem& item, SchwabQuoteSource source);

    COptionalText securityStatus;
    COptionalDouble tick, tickAmount;
    COptionalText product, tradingHours, marketMaker;
    OptionalBool isTradable;
};

// clang-format off
#define JOV_SCHWAB_FUNDAMENTAL_NUMBERS(N)                                                                          \
    N(peRatio) N(dividendAmount) N(dividendYield) N(dividendPayAmount) N(pegRatio) N(pbRatio) N(prRatio)          \
    N(pcfRatio) N(grossMarginTTM) N(grossMarginMRQ) N(netProfitMarginTTM) N(netProfitMarginMRQ)                  \
    N(operatingMarginTTM) N(operatingMarginMRQ) N(returnOnEquity) N(returnOnAssets) N(returnOnInvestment)        \
    N(quickRatio) N(currentRatio) N(interestCoverage) N(totalDebtToCapital) N(ltDebtToEquity)                    \
    N(totalDebtToEquity) N(epsTTM) N(epsChangePercentTTM) N(epsChangeYear) N(epsChange) N(revChangeYear)         \
    N(revChangeTTM) N(revChangeIn) N(sharesOutstanding) N(marketCapFloat) N(marketCap) N(bookValuePerShare)      \
    N(shortIntToFloat) N(shortIntDayToCover) N(divGrowthRate3Year) N(beta) N(avg10DaysVolume) N(avg1DayVolume)   \
    N(avg3MonthVolume) N(dividendFreq) N(eps) N(dtnVolume) N(fundLeverageFactor)

#define JOV_SCHWAB_FUNDAMENTAL_TEXTS(N)                                                                            \
    N(dividendPayDate) N(dividendDate) N(declarationDate) N(nextDividendPayDate) N(nextDividendDate)
// clang-format on

// One instrument of the instruments answer with its "fundamental" object.
class CRawQuoteSchwabFundamental : public CRawQuoteSchwabBase {
  public:
    // Reads the instrument object: its own members and, through ReadFundamental, the
    // "fundamental" object.
    explicit CRawQuoteSchwabFundamental(CJsonItem& instrument);
    // Fills the fundamental fields (and the 52-week range) from the "fundamental" object.
    void ReadFundamental(CJsonItem& item);

    COptionalText fundamentalSymbol;
#define JOV_SCHWAB_FUNDAMENTAL_NUMBER_FIELD(name) COptionalDouble name;
#define JOV_SCHWAB_FUNDAMENTAL_TEXT_FIELD(name) COptionalText name;
    JOV_SCHWAB_FUNDAMENTAL_NUMBERS(JOV_SCHWAB_FUNDAMENTAL_NUMBER_FIELD)
    JOV_SCHWAB_FUNDAMENTAL_TEXTS(JOV_SCHWAB_FUNDAMENTAL_TEXT_FIELD)
};

// Milliseconds since 1970 UTC as an OLE date in US Eastern time (once the market-time service
// knows its offset); 0 for 0 and for stamps not above 1.5e12 (not milliseconds).
double MillisecondsToMarketTime(double milliseconds);
