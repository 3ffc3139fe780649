#pragma once
// CRawQuoteJOV2Quote: one symbol's quote, a line of the market package's "QuoteListV2.csv"
// (50 columns). After reading, the row converts the millisecond times it carries into OLE dates
// and picks the most recent of the latest, IEX real-time and extended-hours prices as its last
// price, with that price's size and time.

#include "engine/providers/jov2/raw_quote_jov2iex2_base.h"

class CRawQuoteJOV2Quote : public CRawQuoteJOV2TableRow<CRawQuoteJOV2Quote, 50, 51> {
  public:
    // The layout number is accepted for the containers' sake; every quote line has one order.
    CRawQuoteJOV2Quote(std::wstring_view line, int layout, int columnLimit);
    static const CRowFormat<CRawQuoteJOV2Quote>& Format();
    const CString* SortKey() const override { return &symbol.value; }

    CRowText symbol, calculationPrice;
    CRowNumber open, openTime, close, closeTime, high, low, latestPrice;
    CRowText latestSource, latestTime;
    CRowNumber latestUpdate, latestVolume, iexRealtimePrice, iexRealtimeSize, iexLastUpdated, delayedPrice,
        delayedPriceTime, extendedPrice, extendedChange, extendedChangePercent, extendedPriceTime,
        previousClose, change, changePercent, iexMarketPercent, iexVolume, avgTotalVolume, iexBidPrice,
        iexBidSize, iexAskPrice, iexAskSize, marketCap, peRatio, week52High, week52Low, ytdChange, HighTime,
        LowTime, iexOpen, iexOpenTime, LastTradeTime, iexClose, iexCloseTime, OddLotDelayedPrice,
        OddLotDelayedPriceTime, previousVolume, Volume;
    CRowInteger isUSMarketOpen;
    CRowText currency;

    // Derived after reading (OLE dates; 0 when the source time was absent or 0).
    double openTimeDate = 0, closeTimeDate = 0, latestUpdateDate = 0, extendedPriceTimeDate = 0,
           iexLastUpdatedDate = 0, latestTimeDate = 0, lastPrice = 0, lastSize = 0, lastPriceTime = 0,
           highTimeDate = 0, lowTimeDate = 0, iexOpenTimeDate = 0, lastTradeTimeDate = 0,
           oddLotDelayedPriceTimeDate = 0, iexCloseTimeDate = 0;

  private:
    void DeriveDates();
    void DeriveLatestTime();
    void LabelSource();
    void ChooseLastPrice();
};

// The time of day of a clock text such as "3:59:58 PM" as a fraction of a day (12 AM is
// midnight, 12 PM noon); false when the text is no such clock time. Out-of-range parts give 0.
bool ReadClockTime(const CString& text, double& fraction);
