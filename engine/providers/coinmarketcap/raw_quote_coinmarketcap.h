#pragma once
// One CoinMarketCap listing: an element of the "data" array of the listings answer, with its
// USD and BTC quote blocks. Every value records whether its key was read; the first occurrence
// of a key wins.

#include "engine/net/stream_value.h"
#include "platform/win/cstring.h"

class CJsonItem;

// The same values as the websocket sessions read: present, null, or no number at all.
using CCoinMarketCapNumber = CStreamValue<double>;
using CCoinMarketCapText = CStreamValue<CString>;

// The values a listing prices in one currency; the BTC block leaves the USD-only ones unread.
struct CCoinMarketCapCurrencyBlock {
    CCoinMarketCapNumber price, volume24h, marketCap, percentChange1h, percentChange24h, percentChange7d,
        percentChange30d, percentChange60d, percentChange90d, marketCapDominance, fullyDilutedMarketCap,
        volumeChange24h, tvl;
    CCoinMarketCapText lastUpdated;
};

class CRawQuoteCoinMarketCap {
  public:
    // The empty record (no data): it blocks the quote it is applied to.
    CRawQuoteCoinMarketCap() = default;
    // Reads the listing object the item walks; null, or an object of fewer than 6 members,
    // gives the empty record.
    explicit CRawQuoteCoinMarketCap(CJsonItem* item);

    bool noData = true;
    CCoinMarketCapText name, symbol, slug, lastUpdated, dateAdded;
    CCoinMarketCapNumber id, numMarketPairs;  // whole numbers
    CCoinMarketCapNumber cmcRank, circulatingSupply, totalSupply, maxSupply, selfReportedCirculatingSupply,
        selfReportedMarketCap, tvlRatio;
    CCoinMarketCapCurrencyBlock usd, btc;

  private:
    void ReadQuoteBlocks(CJsonItem& quote);
    void NormaliseSymbol();
};

// The symbol as worksheets ask for it: upper case, the white medium star as "*" and the
// Greek capital tau as "T".
CString NormaliseCoinMarketCapSymbol(const CString& symbol);
