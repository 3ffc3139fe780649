// The quote record's update from one IQFeed fundamental message.

#include "engine/providers/iqfeed/iqfeed_fundamental_message.h"
#include "engine/providers/iqfeed/iqfeed_lookup_tables.h"
#include "engine/quotes/quote2.h"

bool CQuote2::UpdateFromIQFeedFundamental(const CRawQuoteIQFeedFundamental& f) {
    NoteFirstUpdate();
    bool changed = false;
    const CIQFeedLookupTables& tables = GetIQFeedLookupTables();
    CString name;
    if (tables.ListedMarketName(f.listedMarket, name)) SetText(113, name, changed);
    SetValue(124, f.priceEarnings, changed);
    SetValue(109, f.averageVolume, changed);
    SetValue(110, f.low52Week, changed);
    SetValue(111, f.high52Week, changed);
    SetValue(160, f.calendarYearHigh, changed);
    SetValue(161, f.calendarYearLow, changed);
    SetValue(117, f.dividendYield, changed);
    SetValue(167, f.dividendAmount, changed);
    SetValue(168, f.dividendRate, changed);
    SetValue(169, f.dividendPayDate, changed);
    SetValue(170, f.exDividendDate, changed);
    SetValue(118, f.earningsPerShare, changed);
    SetValue(131, f.epsEstimateCurrentYear, changed);
    SetValue(171, f.fiveYearGrowthPercent, changed);
    SetValue(172, f.fiscalYearEnd, changed);
    SetText(112, f.companyName, changed);
    SetValue(173, f.institutionalPercent, changed);
    SetValue(174, f.beta, changed);
    SetValue(175, f.currentAssets, changed);
    SetValue(176, f.currentLiabilities, changed);
    SetValue(177, f.balanceSheetDate, changed);
    SetValue(120, f.sharesOutstanding, changed);
    SetValue(178, f.split1Ratio, changed);
    SetValue(179, f.split1Date, changed);
    SetValue(180, f.split2Ratio, changed);
    SetValue(181, f.split2Date, changed);
    SetValue(182, f.sic, changed);
    if (tables.SecurityTypeName(f.securityType, name)) SetText(166, name, changed);
    SetValue(162, f.high52WeekDate, changed);
    SetValue(163, f.low52WeekDate, changed);
    SetValue(164, f.calendarYearHighDate, changed);
    SetValue(165, f.calendarYearLowDate, changed);
    SetText(183, f.rootOptionSymbols, changed);
    SetText(184, f.leapSymbols, changed);
    SetValue(185, f.longTermDebt, changed);
    SetValue(186, f.historicVolatility, changed);
    SetValue(156, f.expirationDate, changed);
    SetValue(141, f.strike, changed);
    // Reference data carries no trade: no typical price and nothing for the intraday stores.
    MarkUpdatedNow();
    if (changed) NotifyAttachedViews();
    return changed && IsRequested();
}
