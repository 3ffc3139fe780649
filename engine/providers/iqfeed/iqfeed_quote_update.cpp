// The quote record's update from one IQFeed level-1 update message.

#include <string_view>

#include "engine/providers/iqfeed/iqfeed_lookup_tables.h"
#include "engine/providers/iqfeed/iqfeed_update_message.h"
#include "engine/quotes/quote2.h"
#include "engine/quotes/quote_settings.h"

namespace {

constexpr int kIncludeNonQualifyingOption = 168;  // IQFEEDINCLUDENONQUALIFYING
constexpr int kIntradayTradesOnlyOption = 169;    // IQFEEDINTRADAYTRADESONLY
constexpr int kIgnoreAfterHoursOption = 191;      // IQFEED_IGNOREAFTERHOURS
constexpr int kIgnorePreMarketOption = 192;       // IQFEED_IGNOREPREMARKET

struct CSessionFilter {
    bool ignorePreMarket = false;
    bool ignoreAfterHours = false;

    // True when the pre-market or after-hours setting drops what happened at this time.
    bool Drops(std::string_view timeText) const {
        return (ignorePreMarket && IsOutsideRegularSession(timeText, CSessionEdge::kPreMarket)) ||
               (ignoreAfterHours && IsOutsideRegularSession(timeText, CSessionEdge::kAfterHours));
    }
};

struct CTrade {
    double price = 0;
    double size = 0;
    double time = 0;
};

CTrade QualifiedTrade(const CRawQuoteIQFeedUpdate& m) {
    return {m.last, static_cast<double>(m.lastSize),
            IQFeedTradeTime(m.lastDateText.View(), m.lastTime.View())};
}

CTrade MostRecentTrade(const CRawQuoteIQFeedUpdate& m) {
    return {m.mostRecentTrade, static_cast<double>(m.mostRecentTradeSize),
            IQFeedTradeTime(m.TradeDateText(), m.mostRecentTradeTime.View())};
}

CTrade ExtendedTrade(const CRawQuoteIQFeedUpdate& m) {
    return {m.extendedTrade, static_cast<double>(m.extendedTradeSize),
            IQFeedTradeTime(m.TradeDateText(), m.mostRecentTradeTime.View())};
}

bool IsBracketedByX(const CString& symbol) {
    const int length = symbol.GetLength();
    return length > 0 && symbol[0] == L'X' && symbol[length - 1] == L'X';
}

}  // namespace

bool CQuote2::UpdateFromIQFeed(const CRawQuoteIQFeedUpdate& m) {
    NoteFirstUpdate();
    if (m.notFound) return BlockAsNotFound();
    const IQuoteSettings* settings = GetQuoteSettings();
    auto option = [&](int id) { return settings ? settings->GetLongOption(id) : 0; };
    const bool includeNonQualifying = option(kIncludeNonQualifyingOption) == 1;
    const CSessionFilter filter{option(kIgnorePreMarketOption) == 1, option(kIgnoreAfterHoursOption) == 1};
    bool feedIntraday = true;
    bool changed = false;
    auto writeTrade = [&](const CTrade& trade) {
        SetValue(100, trade.price, changed);
        SetValue(121, trade.size, changed);
        SetValue(106, trade.time, changed);
    };

    if (m.trade) {
        if (m.qualified) {
            writeTrade(QualifiedTrade(m));
        } else if (m.extended) {
            if (filter.Drops(m.extendedTradeTime.View()))
                feedIntraday = false;
            else
                writeTrade(ExtendedTrade(m));
        } else {
            const CTrade trade = MostRecentTrade(m);
            SetValue(214, trade.price, changed);
            SetValue(215, trade.size, changed);
            SetValue(216, trade.time, changed);
            if (!includeNonQualifying || filter.Drops(m.extendedTradeTime.View()))
                feedIntraday = false;
            else
                writeTrade(trade);
        }
    } else if (option(kIntradayTradesOnlyOption) == 1) {
        feedIntraday = false;
    }

    if (m.hasBid) {
        if (filter.Drops(m.bidTime.View())) {
            feedIntraday = false;
        } else {
            SetValue(107, m.bid, changed);
            SetValue(123, m.bidSize, changed);
            SetValue(150, m.bidChange, changed);
            SetValue(223, IQFeedTradeTime(m.extendedTradeDateText.View(), m.bidTime.View()), changed);
        }
    }
    if (m.hasAsk) {
        if (filter.Drops(m.askTime.View())) {
            feedIntraday = false;
        } else {
            SetValue(108, m.ask, changed);
            SetValue(122, m.askSize, changed);
            SetValue(151, m.askChange, changed);
            SetValue(224, IQFeedTradeTime(m.extendedTradeDateText.View(), m.askTime.View()), changed);
        }
    }
    // A closing message fills a record that has no price yet, whatever the session settings.
    if (m.hasClose && GetValue(100) == 0) {
        const CTrade trade = m.qualified ? QualifiedTrade(m)
                             : m.other   ? MostRecentTrade(m)
                                         : ExtendedTrade(m);
        if (trade.price != 0) writeTrade(trade);
    }

    SetValue(102, m.open, changed);
    SetValue(114, m.close, changed);
    SetValue(103, m.high, changed);
    SetValue(104, m.low, changed);
    if (m.hasVolume) SetValue(105, m.totalVolume, changed);
    // Indices ("X...X") carry no trades: their price is the previous close until one comes.
    if (IsBracketedByX(m.symbol) && GetValue(100) == 0 && GetValue(114) != 0)
        SetValue(100, GetValue(114), changed);

    SetValue(225, m.marketOpen, changed);
    SetValue(101, m.extendedTradingChange, changed);
    SetValue(115, m.close != 0 ? m.extendedTradingChange / m.close * 100 : 0.0, changed);
    SetValue(138, m.range, changed);
    SetValue(139, m.openInterest, changed);
    SetValue(140, m.spread, changed);
    SetValue(312, (m.ask + m.bid) * 0.5, changed);
    SetValue(142, m.settle, changed);
    SetValue(143, m.delay, changed);
    CString exchange;
    if (GetIQFeedLookupTables().ListedMarketName(m.extendedTradeMarketCenter, exchange))
        SetText(144, exchange, changed);
    SetValue(145, m.netAssetValue, changed);
    SetValue(153, m.averageMaturity, changed);
    SetValue(154, m.sevenDayYield, changed);
    SetValue(155, m.last, changed);
    SetValue(146, m.change, changed);
    SetValue(147, m.extendedTradingDifference, changed);
    SetValue(116, m.priceEarnings, changed);
    SetValue(148, m.percentOffAverageVolume, changed);
    SetValue(149, m.changeFromOpen, changed);
    SetValue(152, m.volatility, changed);
    SetValue(157, m.daysToExpiration, changed);
    SetValue(158, m.previousDayVolume, changed);
    SetValue(159, m.tradesToday, changed);
    SetValue(228, m.marketCapitalization, changed);
    SetValue(188, m.vwap, changed);
    SetValue(211, m.tickId, changed);

    StampUpdate(changed);
    if (feedIntraday) FinishUpdate(changed);
    if (changed) NotifyAttachedViews();
    return changed && IsRequested();
}
