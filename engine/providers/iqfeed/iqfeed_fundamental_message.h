#pragma once
// One IQFeed fundamental message ("F"): the symbol's fundamental and reference data in fixed
// comma-separated positions, ending with a line feed.

#include "platform/win/cstring.h"

class CRawQuoteIQFeedFundamental {
  public:
    CRawQuoteIQFeedFundamental() = default;
    // Reads the line that starts at position (its "F"). Complete: position stands after the
    // line feed. The message counts as received only when a byte follows each field's
    // separator, the line feed included; otherwise incomplete is set and position is left on
    // the "F" for a later try with more bytes.
    CRawQuoteIQFeedFundamental(const char* bytes, int& position, int count);

    bool incomplete = false;
    CString symbol, companyName, rootOptionSymbols, leapSymbols;
    double priceEarnings = 0, averageVolume = 0, high52Week = 0, low52Week = 0, calendarYearHigh = 0,
           calendarYearLow = 0, dividendYield = 0, dividendAmount = 0, dividendRate = 0, dividendPayDate = 0,
           exDividendDate = 0, earningsPerShare = 0, epsEstimateCurrentYear = 0, fiveYearGrowthPercent = 0;
    int fiscalYearEnd = 0;
    double institutionalPercent = 0, beta = 0, currentAssets = 0, currentLiabilities = 0,
           balanceSheetDate = 0, longTermDebt = 0, sharesOutstanding = 0, split1Ratio = 0, split1Date = 0,
           split2Ratio = 0, split2Date = 0;
    int listedMarket = 0, sic = 0;
    double historicVolatility = 0;
    int securityType = 0;
    double high52WeekDate = 0, low52WeekDate = 0, calendarYearHighDate = 0, calendarYearLowDate = 0,
           expirationDate = 0, strike = 0;

  private:
    void StoreField(int position, const char* text, int length);
};

// A split text "0.50 06/15/2020": its ratio and date; both 0 for a text without a date.
void ReadIQFeedSplit(const CString& text, double& ratio, double& date);
