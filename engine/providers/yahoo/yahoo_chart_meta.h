#pragma once
// CYahooChartMeta: the "meta" block of a Yahoo chart answer (the symbol's names, exchange,
// currency, time zone and day values). Each member keeps its first occurrence; texts have tabs
// replaced by blanks.

#include <memory>

#include "engine/providers/yahoo/raw_quote_yahoo.h"

class CJsonItem;

struct CYahooInteger {
    int value = 0;
    bool present = false;
    bool isNull = false;
};

class CYahooChartMeta {
  public:
    // The item walks the "meta" object; it is freed here.
    explicit CYahooChartMeta(std::unique_ptr<CJsonItem> item);

    CYahooText currency, symbol, exchangeName, fullExchangeName, instrumentType;
    CYahooNumber firstTradeDate, regularMarketTime;
    CYahooBool hasPrePostMarketData;
    CYahooInteger gmtOffset;
    CYahooText timezone, exchangeTimezoneName;
    CYahooNumber regularMarketPrice, fiftyTwoWeekHigh, fiftyTwoWeekLow, regularMarketDayHigh,
        regularMarketDayLow, regularMarketVolume;
    CYahooText longName, shortName;
    CYahooNumber chartPreviousClose;
    CYahooInteger priceHint;
    CYahooText dataGranularity, range;
};
