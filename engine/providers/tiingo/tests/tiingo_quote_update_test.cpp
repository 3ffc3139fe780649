// The quote record's Tiingo updates: REST items (blocking after three misses, the change from
// the previous close or the open) and websocket items (forex mid price, midpoint).

#include "engine/core/json_document.h"
#include "engine/providers/tiingo/tests/tiingo_test_support.h"
#include "engine/providers/tiingo/tiingo_stream_quote.h"
#include "engine/quotes/quote2.h"
#include "engine/quotes/tests/quote_test_support.h"

namespace {

using jov::test::HttpAnswer;

class TiingoQuoteUpdateTest : public jov::test::TiingoTest {
  protected:
    TiingoQuoteUpdateTest() : record(nullptr, 5), request(L"AAPL", 5, {100}) {
        server.Route(
            "/tiingo/daily/AAPL",
            HttpAnswer::Text(200, R"({"ticker":"AAPL","name":"Apple Inc","exchangeCode":"NASDAQ"})"));
        record.SetSymbol(L"AAPL");
        record.FillRequest(request);
    }
    static CRawQuoteTiingo Item(double tngoLast, const double* open, const double* prevClose) {
        CRawQuoteTiingo item;
        item.tngoLast = {tngoLast, true, false};
        if (open) item.open = {*open, true, false};
        if (prevClose) item.prevClose = {*prevClose, true, false};
        return item;
    }

    jov::test::CFakeQuoteSettings settings;
    CQuote2 record;
    jov::test::CMemoryRequest request;
};

TEST_F(TiingoQuoteUpdateTest, ThirdMissingAnswerInARowBlocksTheRecord) {
    const CRawQuoteTiingo missing(L"AAPL");
    EXPECT_FALSE(record.UpdateFromTiingo(missing));
    EXPECT_FALSE(record.UpdateFromTiingo(missing));
    EXPECT_NE(record.GetStatus(), 2);
    EXPECT_TRUE(record.UpdateFromTiingo(missing));
    EXPECT_EQ(record.GetStatus(), 2);
    // An item with data brings it back.
    const double open = 8;
    EXPECT_TRUE(record.UpdateFromTiingo(Item(10, &open, nullptr)));
    EXPECT_EQ(record.GetStatus(), 1);
    EXPECT_EQ(record.notFoundTries.load(), 0);
}

TEST_F(TiingoQuoteUpdateTest, ChangeCountsFromThePreviousCloseOrElseTheOpen) {
    const double open = 8, zero = 0, prevClose = 9.5;
    struct Case {
        const double* open;
        const double* prevClose;
        double change, percent;  // by hand: (10 - base), (10 - base) / base * 100
    } const cases[] = {
        {&open, nullptr, 2.0, 25.0},
        {&open, &zero, 0.0, 0.0},
        {&open, &prevClose, 0.5, 0.5 / 9.5 * 100},
    };
    for (const Case& c : cases) {
        record.UpdateFromTiingo(Item(10, c.open, c.prevClose));
        EXPECT_NEAR(record.GetValue(101), c.change, 1e-9);
        EXPECT_NEAR(record.GetValue(115), c.percent, 1e-9);
    }
    EXPECT_EQ(record.GetText(112), CString(L"Apple Inc"));
    EXPECT_EQ(record.GetText(113), CString(L"NASDAQ"));
}

TEST_F(TiingoQuoteUpdateTest, ALastPriceThatHeldNoNumberLeavesThePriceAndTheChange) {
    const double open = 8;
    record.UpdateFromTiingo(Item(10, &open, nullptr));
    CRawQuoteTiingo garbled = Item(0, &open, nullptr);
    garbled.tngoLast.unreadable = true;
    record.UpdateFromTiingo(garbled);
    EXPECT_DOUBLE_EQ(record.GetValue(100), 10);
    EXPECT_DOUBLE_EQ(record.GetValue(101), 2);
    EXPECT_DOUBLE_EQ(record.GetValue(115), 25);
}

TEST_F(TiingoQuoteUpdateTest, RestItemWritesBidAndTradeTime) {
    CRawQuoteTiingo item;
    item.bidPrice = {9.9, true, false};
    item.bidSize = {300, true, false};
    item.timestamp = {L"2024-03-28T20:00:00+00:00", true, false};
    EXPECT_TRUE(record.UpdateFromTiingo(item));
    EXPECT_DOUBLE_EQ(record.GetValue(107), 9.9);
    EXPECT_DOUBLE_EQ(record.GetValue(123), 300);
    EXPECT_NEAR(record.GetValue(106), 45379 + 20.0 / 24, 1e-6);
}

TEST_F(TiingoQuoteUpdateTest, ForexStreamItemWritesMidPriceAsPrice) {
    CQuote2 fx(nullptr, 20);
    fx.SetSymbol(L"EUR-USD");
    jov::test::CMemoryRequest fxRequest(L"EUR-USD", 20, {100});
    fx.FillRequest(fxRequest);
    CTiingoStreamQuote item;
    item.cryptoOrForex = true;
    item.bidSize = {1000000, true, false};
    item.bidPrice = {1.1, true, false};
    item.price = {1.10005, true, false};
    item.askSize = {1000000, true, false};
    item.askPrice = {1.1001, true, false};
    item.timeText = {L"2024-03-28T15:59:59.123456+00:00", true, false};
    // The stream's update reads only what the session looked up before it.
    ASSERT_NE(GetTiingoTickerDirectory().GetPairMeta(L"EUR-USD"), nullptr);
    EXPECT_TRUE(fx.UpdateFromTiingoStream(item));
    EXPECT_DOUBLE_EQ(fx.GetValue(100), 1.10005);
    EXPECT_DOUBLE_EQ(fx.GetValue(107), 1.1);
    EXPECT_DOUBLE_EQ(fx.GetValue(108), 1.1001);
    EXPECT_NEAR(fx.GetValue(312), 1.10005, 1e-12);
    EXPECT_NEAR(fx.GetValue(106), 45379 + (15 * 3600 + 59 * 60 + 59) / 86400.0, 1e-6);
    EXPECT_EQ(fx.GetText(112), CString(L"Euro (EUR/USD)"));

    // Without a bid the midpoint is 0.
    CQuote2 oneSided(nullptr, 20);
    oneSided.SetSymbol(L"EUR-USD");
    CTiingoStreamQuote ask;
    ask.cryptoOrForex = true;
    ask.askPrice = {1.2, true, false};
    oneSided.UpdateFromTiingoStream(ask);
    EXPECT_EQ(oneSided.GetValue(312), 0.0);
}

}  // namespace
