// The quote record's update from one CoinMarketCap listing.

#include "engine/core/date_helpers.h"
#include "engine/providers/coinmarketcap/raw_quote_coinmarketcap.h"
#include "engine/quotes/quote2.h"

namespace {

// "2024-03-28T15:59:00.000Z" as a date-time, kept in UTC as the service sends it; 0 for a text
// without a date before its "T".
double ListingTradeTime(const CString& lastUpdated) {
    const int split = lastUpdated.Find(L'T');
    if (split < 1) return 0;
    CString time = lastUpdated.Mid(split + 1);
    if (!time.IsEmpty() && time[time.GetLength() - 1] == L'Z') time = time.Left(time.GetLength() - 1);
    return ParseDateText(lastUpdated.Left(split), time);
}

}  // namespace

bool CQuote2::UpdateFromCoinMarketCap(const CRawQuoteCoinMarketCap& listing) {
    NoteFirstUpdate();
    if (listing.noData) return BlockAsNotFound();
    bool changed = false;
    // An absent value writes 0, as every listing is the whole record; one that held no number
    // leaves its field as it was.
    auto setNumber = [&](int field, const CCoinMarketCapNumber& number) {
        if (!number.unreadable) SetValue(field, number.value, changed);
    };
    SetText(112, listing.name.value, changed);
    setNumber(226, listing.cmcRank);
    setNumber(100, listing.usd.price);
    setNumber(227, listing.usd.volume24h);
    setNumber(228, listing.usd.marketCap);
    setNumber(229, listing.circulatingSupply);
    setNumber(230, listing.totalSupply);
    setNumber(231, listing.maxSupply);
    setNumber(232, listing.usd.percentChange1h);
    setNumber(233, listing.usd.percentChange24h);
    setNumber(234, listing.usd.percentChange7d);
    setNumber(305, listing.usd.percentChange30d);
    setNumber(306, listing.usd.percentChange60d);
    setNumber(307, listing.usd.percentChange90d);
    setNumber(308, listing.usd.marketCapDominance);
    setNumber(309, listing.usd.fullyDilutedMarketCap);
    setNumber(235, listing.btc.price);
    setNumber(313, listing.selfReportedCirculatingSupply);
    setNumber(314, listing.selfReportedMarketCap);
    setNumber(315, listing.usd.volumeChange24h);
    setNumber(342, listing.usd.tvl);
    setNumber(343, listing.tvlRatio);
    if (listing.lastUpdated.present) {
        const double tradeTime = ListingTradeTime(listing.lastUpdated.value);
        if (tradeTime > 0) SetValue(106, tradeTime, changed);
    }
    return CompleteUpdate(changed);
}
