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
    SetText(112, listing.name.value, changed);
    SetValue(226, listing.cmcRank.value, changed);
    SetValue(100, listing.usd.price.value, changed);
    SetValue(227, listing.usd.volume24h.value, changed);
    SetValue(228, listing.usd.marketCap.value, changed);
    SetValue(229, listing.circulatingSupply.value, changed);
    SetValue(230, listing.totalSupply.value, changed);
    SetValue(231, listing.maxSupply.value, changed);
    SetValue(232, listing.usd.percentChange1h.value, changed);
    SetValue(233, listing.usd.percentChange24h.value, changed);
    SetValue(234, listing.usd.percentChange7d.value, changed);
    SetValue(305, listing.usd.percentChange30d.value, changed);
    SetValue(306, listing.usd.percentChange60d.value, changed);
    SetValue(307, listing.usd.percentChange90d.value, changed);
    SetValue(308, listing.usd.marketCapDominance.value, changed);
    SetValue(309, listing.usd.fullyDilutedMarketCap.value, changed);
    SetValue(235, listing.btc.price.value, changed);
    SetValue(313, listing.selfReportedCirculatingSupply.value, changed);
    SetValue(314, listing.selfReportedMarketCap.value, changed);
    SetValue(315, listing.usd.volumeChange24h.value, changed);
    SetValue(342, listing.usd.tvl.value, changed);
    SetValue(343, listing.tvlRatio.value, changed);
    if (listing.lastUpdated.present) {
        const double tradeTime = ListingTradeTime(listing.lastUpdated.value);
        if (tradeTime > 0) SetValue(106, tradeTime, changed);
    }
    return CompleteUpdate(changed);
}
