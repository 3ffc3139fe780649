#pragma once
// The two records that hold one symbol's values from Yahoo's quote answers: CRawQuoteYahoo (one
// object of the quote list, plain numbers) and CRawQuoteYahooPrice (the price module of the
// quote summary, numbers as {"raw": ..., "fmt": ...} objects). A record lives for one update:
// the Yahoo client reads it from the answer, hands it to the quote record of its symbol and
// drops it. A record that carries no usable quote has its no-data flag set instead of zeros.

#include <memory>

#include "platform/win/cstring.h"

class CJsonItem;

// One member of a record: the value, whether its key was read, whether the JSON value was null,
// and whether it was there but no number (then the field it feeds keeps what it had).
struct CYahooNumber {
    double value = 0;
    bool present = false;
    bool isNull = false;
    bool unreadable = false;
};
struct CYahooText {
    CString value;
    bool present = false;
    bool isNull = false;
};
struct CYahooBool {
    bool value = false;
    bool present = false;
};

// Reads the "raw" member of a raw-value object ({"raw": 1.5, "fmt": "1.50"}); 0 without one,
// for a null item and for a value that is no object. The last "raw" counts. Frees the item.
// `unreadable` (when given) is set when the "raw" value is no number.
double JsonReadRawNumber(std::unique_ptr<CJsonItem> item, bool* unreadable = nullptr);

class CRawQuoteYahoo {
  public:
    // The item walks one quote object (null: an empty record with no data). Frees the item.
    explicit CRawQuoteYahoo(std::unique_ptr<CJsonItem> item);

    bool noData = false;
    CString separator = L",";
    CYahooText language, quoteType, quoteSourceName, currency;
    CYahooNumber regularMarketOpen, regularMarketDayHigh, regularMarketDayLow, regularMarketVolume;
    CYahooText exchange;
    CYahooNumber forwardPE, priceHint, regularMarketChangePercent;
    CYahooText shortName, market;
    CYahooNumber regularMarketPreviousClose, bid, ask, bidSize, askSize;
    CYahooText messageBoardId, fullExchangeName, longName, financialCurrency;
    CYahooNumber averageDailyVolume3Month, averageDailyVolume10Day, fiftyTwoWeekLowChange,
        fiftyTwoWeekLowChangePercent, fiftyTwoWeekHighChange, fiftyTwoWeekHighChangePercent, fiftyTwoWeekLow,
        fiftyTwoWeekHigh, earningsTimestamp, earningsTimestampStart, earningsTimestampEnd,
        trailingAnnualDividendRate, trailingAnnualDividendYield, epsTrailingTwelveMonths, epsForward,
        sharesOutstanding, bookValue, fiftyDayAverage, fiftyDayAverageChange, fiftyDayAverageChangePercent,
        twoHundredDayAverage, twoHundredDayAverageChange, twoHundredDayAverageChangePercent, marketCap,
        priceToBook, sourceInterval;
    CYahooText exchangeTimezoneName, exchangeTimezoneShortName;
    CYahooNumber gmtOffSetMilliseconds;
    CYahooBool tradeable;
    CYahooNumber regularMarketPrice, regularMarketTime, regularMarketChange, exchangeDataDelayedBy;
    CYahooText marketState, symbol;
    CYahooNumber preMarketChange, dividendDate, trailingPE, ytdReturn, trailingThreeMonthReturns,
        trailingThreeMonthNavReturns, postMarketChangePercent, preMarketChangePercent;
    CYahooText fiftyTwoWeekRange;
    CYahooNumber postMarketTime, preMarketTime, preMarketPrice, postMarketPrice, postMarketChange;
    CYahooText algorithm;
    CYahooBool contractSymbol;
    CYahooText headSymbolAsString;
    CYahooNumber startDate, circulatingSupply;
    CYahooText lastMarket;
    CYahooNumber volume24Hr, volumeAllCurrencies;
    CYahooText fromCurrency;
    CYahooNumber maxSupply;
    CYahooText coinImageUrl, underlyingSymbol, underlyingExchangeSymbol;
    CYahooNumber openInterest, expireDate;
    CYahooBool esgPopulated;
};

class CRawQuoteYahooPrice {
  public:
    // Market sessions.
    static constexpr int kSessionUnknown = -1;
    static constexpr int kSessionPre = 0;
    static constexpr int kSessionRegular = 1;
    static constexpr int kSessionPost = 2;

    // The item walks the price module (null: an empty record with no data). Frees the item.
    explicit CRawQuoteYahooPrice(std::unique_ptr<CJsonItem> item);

    bool noData = false;
    CYahooNumber maxAge, preMarketChangePercent, preMarketChange, preMarketTime, preMarketPrice;
    CYahooText preMarketSource;
    CYahooNumber postMarketChangePercent, postMarketChange, postMarketTime, postMarketPrice;
    CYahooText postMarketSource;
    CYahooNumber regularMarketChangePercent, regularMarketChange, regularMarketTime, regularMarketPrice;
    CYahooText regularMarketSource;
    CYahooNumber regularMarketDayHigh, regularMarketDayLow, regularMarketVolume, regularMarketPreviousClose,
        regularMarketOpen, priceHint;
    CYahooText exchange, exchangeName;
    CYahooNumber exchangeDataDelayedBy;
    CYahooText marketState, quoteType, symbol, underlyingSymbol, shortName, longName, currency,
        quoteSourceName, currencySymbol, fromCurrency, toCurrency;
    CYahooNumber marketCap;
    int session = kSessionUnknown;
};
