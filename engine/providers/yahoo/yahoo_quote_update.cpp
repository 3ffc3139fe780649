// The quote record's updates from Yahoo's quote list and price module.

#include <initializer_list>
#include <optional>

#include "engine/core/date_helpers.h"
#include "engine/providers/yahoo/raw_quote_yahoo.h"
#include "engine/quotes/quote2.h"
#include "engine/settings/global_options.h"

namespace {

constexpr std::int32_t kOptionIgnorePrePost = 342;  // YAHOO_IGNOREPREPOST

// Whether every value a field is made from was a number: one that was not leaves the field as
// it was.
bool Readable(std::initializer_list<const CYahooNumber*> numbers) {
    for (const CYahooNumber* number : numbers)
        if (number->unreadable) return false;
    return true;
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
    const auto& q = quote;
    auto set = [&](int id, double value, std::initializer_list<const CYahooNumber*> from) {
        if (Readable(from)) SetValue(id, value, changed);
    };
    const double price = q.regularMarketPrice.value, open = q.regularMarketOpen.value;
    const double high = q.regularMarketDayHigh.value, low = q.regularMarketDayLow.value;
    const double volume = q.regularMarketVolume.value;
    const double bid = q.bid.value, ask = q.ask.value;
    set(100, price, {&q.regularMarketPrice});
    set(103, high, {&q.regularMarketDayHigh});
    set(104, low, {&q.regularMarketDayLow});
    if (Readable({&q.regularMarketDayHigh, &q.regularMarketDayLow})) SetDifference(138, high, low, changed);
    set(102, open, {&q.regularMarketOpen});
    set(149, open > 0 ? price - open : 0.0, {&q.regularMarketOpen, &q.regularMarketPrice});
    set(105, volume, {&q.regularMarketVolume});
    set(101, q.regularMarketChange.value, {&q.regularMarketChange});
    set(107, bid, {&q.bid});
    set(108, ask, {&q.ask});
    if (Readable({&q.ask, &q.bid})) SetDifference(140, ask, bid, changed);
    set(312, (ask + bid) * 0.5, {&q.ask, &q.bid});
    set(114, q.regularMarketPreviousClose.value, {&q.regularMarketPreviousClose});
    set(115, q.regularMarketChangePercent.value, {&q.regularMarketChangePercent});
    set(122, q.askSize.value, {&q.askSize});
    set(123, q.bidSize.value, {&q.bidSize});
    // The trade time in the exchange's own time.
    const double tradeTime = q.regularMarketTime.value;
    set(106, tradeTime != 0 ? (q.gmtOffSetMilliseconds.value / 1000 + tradeTime) / 86400 + 25569 : 0.0,
        {&q.regularMarketTime, &q.gmtOffSetMilliseconds});
    SetText(112, q.shortName.value, changed);
    SetText(113, q.fullExchangeName.value, changed);
    set(109, q.averageDailyVolume3Month.value, {&q.averageDailyVolume3Month});
    set(110, q.fiftyTwoWeekLow.value, {&q.fiftyTwoWeekLow});
    set(111, q.fiftyTwoWeekHigh.value, {&q.fiftyTwoWeekHigh});
    set(117, q.trailingAnnualDividendYield.value, {&q.trailingAnnualDividendYield});
    set(120, q.sharesOutstanding.value, {&q.sharesOutstanding});
    set(124, q.forwardPE.value, {&q.forwardPE});
    set(228, q.marketCap.value, {&q.marketCap});
    set(129, q.priceToBook.value, {&q.priceToBook});
    set(118, q.epsTrailingTwelveMonths.value, {&q.epsTrailingTwelveMonths});
    set(131, q.epsForward.value, {&q.epsForward});
    const double average = GetValue(109);
    if (average > 0 && volume > 0) set(148, (volume - average) / average * 100, {&q.regularMarketVolume});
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
    const auto& q = quote;
    auto set = [&](int id, double value, std::initializer_list<const CYahooNumber*> from) {
        if (Readable(from)) SetValue(id, value, changed);
    };
    const CYahooNumber none;
    const CYahooNumber& priceRead = pre       ? q.preMarketPrice
                                    : regular ? q.regularMarketPrice
                                    : post    ? q.postMarketPrice
                                              : none;
    const double price = priceRead.value;
    const double high = regular ? q.regularMarketDayHigh.value : 0.0;
    const double low = regular ? q.regularMarketDayLow.value : 0.0;
    const double open = day ? q.regularMarketOpen.value : 0.0;
    const CYahooNumber& highRead = regular ? q.regularMarketDayHigh : none;
    const CYahooNumber& lowRead = regular ? q.regularMarketDayLow : none;
    const CYahooNumber& openRead = day ? q.regularMarketOpen : none;
    set(100, price, {&priceRead});
    set(103, high, {&highRead});
    set(104, low, {&lowRead});
    if (Readable({&highRead, &lowRead})) SetDifference(138, high, low, changed);
    set(102, open, {&openRead});
    set(149, day && open > 0 ? price - open : 0.0, {&priceRead, &openRead});
    set(105, day ? q.regularMarketVolume.value : 0.0, {day ? &q.regularMarketVolume : &none});
    set(101, day ? q.regularMarketChange.value : 0.0, {day ? &q.regularMarketChange : &none});
    const CYahooNumber& previousRead = pre ? q.regularMarketPrice : day ? q.regularMarketPreviousClose : none;
    set(114, previousRead.value, {&previousRead});
    set(115, day ? q.regularMarketChangePercent.value * 100 : 0.0,
        {day ? &q.regularMarketChangePercent : &none});
    const CYahooNumber& timeRead = pre       ? q.preMarketTime
                                   : regular ? q.regularMarketTime
                                   : post    ? q.postMarketTime
                                             : none;
    const double time = timeRead.value;
    const std::optional<double> date =
        time > 0 ? LocalOleDateFromUnixSeconds(time) : std::optional<double>(0.0);
    if (date) set(106, *date, {&timeRead});
    SetText(112, quote.shortName.value, changed);
    SetText(113, quote.exchangeName.value, changed);
    set(228, q.marketCap.value, {&q.marketCap});
    return CompleteUpdate(changed);
}
