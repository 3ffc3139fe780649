// The quote record's updates from Yahoo's quote list and price module.

#include <chrono>

#include "engine/options/global_options.h"
#include "engine/providers/yahoo/raw_quote_yahoo.h"
#include "engine/quotes/quote2.h"
#include "platform/win/clock.h"

namespace {

constexpr std::int32_t kOptionIgnorePrePost = 342;  // YAHOO_IGNOREPREPOST

// Unix seconds as a local OLE date.
double LocalDateFromUnixSeconds(double seconds) {
    const auto utc =
        std::chrono::system_clock::time_point(std::chrono::seconds(static_cast<long long>(seconds)));
    return jov::OleDateFromSystemTime(jov::ToLocalSystemTime(utc));
}

}  // namespace

bool CQuote2::UpdateFromYahoo(const CRawQuoteYahoo& quote) {
    NoteFirstUpdate();
    if (quote.noData) return MarkNotFound();
    bool changed = false;
    // The pseudo history keeps the day as it stood before this update.
    if (HasPseudoHistory())
        AddPseudoHistoryBar(GetValue(106), GetValue(102), GetValue(100), GetValue(103), GetValue(104),
                            GetValue(105), changed);
    const double price = quote.regularMarketPrice.value, open = quote.regularMarketOpen.value;
    const double high = quote.regularMarketDayHigh.value, low = quote.regularMarketDayLow.value;
    const double volume = quote.regularMarketVolume.value;
    const double bid = quote.bid.value, ask = quote.ask.value;
    SetValue(100, price, changed);
    SetValue(103, high, changed);
    SetValue(104, low, changed);
    SetDifference(138, high, low, changed);
    SetValue(102, open, changed);
    SetValue(149, open > 0 ? price - open : 0.0, changed);
    SetValue(105, volume, changed);
    SetValue(101, quote.regularMarketChange.value, changed);
    SetValue(107, bid, changed);
    SetValue(108, ask, changed);
    SetDifference(140, ask, bid, changed);
    SetValue(312, (ask + bid) * 0.5, changed);
    SetValue(114, quote.regularMarketPreviousClose.value, changed);
    SetValue(115, quote.regularMarketChangePercent.value, changed);
    SetValue(122, quote.askSize.value, changed);
    SetValue(123, quote.bidSize.value, changed);
    // The trade time in the exchange's own time.
    const double tradeTime = quote.regularMarketTime.value;
    SetValue(106,
             tradeTime != 0 ? (quote.gmtOffSetMilliseconds.value / 1000 + tradeTime) / 86400 + 25569 : 0.0,
             changed);
    SetText(112, quote.shortName.value, changed);
    SetText(113, quote.fullExchangeName.value, changed);
    SetValue(109, quote.averageDailyVolume3Month.value, changed);
    SetValue(110, quote.fiftyTwoWeekLow.value, changed);
    SetValue(111, quote.fiftyTwoWeekHigh.value, changed);
    SetValue(117, quote.trailingAnnualDividendYield.value, changed);
    SetValue(120, quote.sharesOutstanding.value, changed);
    SetValue(124, quote.forwardPE.value, changed);
    SetValue(228, quote.marketCap.value, changed);
    SetValue(129, quote.priceToBook.value, changed);
    SetValue(118, quote.epsTrailingTwelveMonths.value, changed);
    SetValue(131, quote.epsForward.value, changed);
    const double average = GetValue(109);
    if (average > 0 && volume > 0) SetValue(148, (volume - average) / average * 100, changed);
    return CompleteUpdate(changed);
}

bool CQuote2::UpdateFromYahooPrice(const CRawQuoteYahooPrice& quote) {
    NoteFirstUpdate();
    if (quote.noData) return MarkNotFound();
    bool changed = false;
    if (HasPseudoHistory())
        AddPseudoHistoryBar(GetValue(106), GetValue(102), GetValue(100), GetValue(103), GetValue(104),
                            GetValue(105), changed);
    int session = quote.session;
    const CGlobalOptions* options = GetGlobalOptions();
    if (options && options->GetLongOption(kOptionIgnorePrePost) == 1)
        session = CRawQuoteYahooPrice::kSessionRegular;
    const bool pre = session == CRawQuoteYahooPrice::kSessionPre;
    const bool regular = session == CRawQuoteYahooPrice::kSessionRegular;
    const bool post = session == CRawQuoteYahooPrice::kSessionPost;
    const bool day = regular || post;  // the regular day's values stand in both sessions
    const double price = pre       ? quote.preMarketPrice.value
                         : regular ? quote.regularMarketPrice.value
                         : post    ? quote.postMarketPrice.value
                                   : 0.0;
    const double high = regular ? quote.regularMarketDayHigh.value : 0.0;
    const double low = regular ? quote.regularMarketDayLow.value : 0.0;
    const double open = day ? quote.regularMarketOpen.value : 0.0;
    SetValue(100, price, changed);
    SetValue(103, high, changed);
    SetValue(104, low, changed);
    SetDifference(138, high, low, changed);
    SetValue(102, open, changed);
    SetValue(149, day && open > 0 ? price - open : 0.0, changed);
    SetValue(105, day ? quote.regularMarketVolume.value : 0.0, changed);
    SetValue(101, day ? quote.regularMarketChange.value : 0.0, changed);
    SetValue(114,
             pre   ? quote.regularMarketPrice.value
             : day ? quote.regularMarketPreviousClose.value
                   : 0.0,
             changed);
    SetValue(115, day ? quote.regularMarketChangePercent.value * 100 : 0.0, changed);
    const double time = pre       ? quote.preMarketTime.value
                        : regular ? quote.regularMarketTime.value
                        : post    ? quote.postMarketTime.value
                                  : 0.0;
    SetValue(106, time > 0 ? LocalDateFromUnixSeconds(time) : 0.0, changed);
    SetText(112, quote.shortName.value, changed);
    SetText(113, quote.exchangeName.value, changed);
    SetValue(228, quote.marketCap.value, changed);
    return CompleteUpdate(changed);
}
