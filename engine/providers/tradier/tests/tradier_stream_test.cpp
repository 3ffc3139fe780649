// The Tradier market-event stream without a connection: the messages the session builds, what
// its error texts do, and the quote record's update by event type.

#include <gtest/gtest.h>

#include "engine/core/json_document.h"
#include "engine/net/stream_symbol_lists.h"
#include "engine/providers/tradier/tests/tradier_test_support.h"
#include "engine/providers/tradier/tradier_stream_quote.h"
#include "engine/providers/tradier/tradier_websocket_session.h"
#include "engine/quotes/quote2.h"
#include "engine/quotes/tests/quote_test_support.h"

namespace {

CTradierStreamQuote Event(const char* json) {
    CJsonDocument document;
    EXPECT_TRUE(document.Parse(json)) << json;
    CTradierStreamQuote event;
    for (CJsonItem* member = document.GetRoot(); member->hasCurrent; member->Next())
        event.ReadMember(*member);
    event.mid = (event.ask.value + event.bid.value) * 0.5;
    return event;
}

class TradierStreamTest : public TradierTest {
  protected:
    TradierStreamTest() : quote(nullptr, 22) { quote.SetSymbol(L"AAPL"); }
    jov::test::CFakeQuoteSettings settings;
    CQuote2 quote;
    CStreamSymbolLists lists;
};

TEST_F(TradierStreamTest, MessagesOfTheSession) {
    CjovWSocketsTradier session(&lists);
    bool send = false;
    // A removal names only the symbol, in lower case, without the session id.
    EXPECT_EQ(session.BuildMessage(L"unsubscribe", L"AAPL", nullptr, send),
              CString(LR"({"symbols":["aapl"]})"));
    EXPECT_TRUE(send);
    session.BuildMessage(L"login", CString(), nullptr, send);
    EXPECT_FALSE(send) << "the subscription at open is the login";
    // Text that is no JSON is logged and read no further; an event without a symbol changes nothing.
    EXPECT_FALSE(session.ParseMessage(0, L"not json"));
    CString log;
    GetStatusLog(22)->GetText(log);
    EXPECT_GE(log.Find(L"Receive error, continue"), 0);
    lists.m_quoteMap[L"AAPL"] = &quote;
    EXPECT_FALSE(session.ParseMessage(0, LR"({"type":"trade","last":"5","date":"1711963800000"})"));
    EXPECT_EQ(quote.GetValue(100), 0.0);
    EXPECT_FALSE(
        session.ParseMessage(0, LR"({"type":"trade","symbol":"AAPL","last":"5","date":"1711963800000"})"));
    EXPECT_EQ(quote.GetValue(100), 5.0);
}

TEST_F(TradierStreamTest, UpdatesByEventType) {
    // A summary sets the day's figures and takes its close as the price.
    quote.UpdateFromTradierStream(Event(
        R"({"type":"summary","symbol":"AAPL","open":"170","high":"175","low":"169","prevClose":"168","close":"174"})"));
    EXPECT_DOUBLE_EQ(quote.GetValue(155), 174);
    EXPECT_DOUBLE_EQ(quote.GetValue(100), 174);
    EXPECT_DOUBLE_EQ(quote.GetValue(101), 6);
    EXPECT_NEAR(quote.GetValue(115), 6.0 / 168 * 100, 1e-9);
    // A trade above the high raises it; a quote sets bid, ask, their spread and the mid.
    quote.UpdateFromTradierStream(Event(
        R"({"type":"trade","symbol":"AAPL","last":"176","size":"10","cvol":"900","date":"1711963800000"})"));
    EXPECT_DOUBLE_EQ(quote.GetValue(103), 176);
    EXPECT_DOUBLE_EQ(quote.GetValue(105), 900);
    quote.UpdateFromTradierStream(
        Event(R"({"type":"quote","symbol":"AAPL","bid":175.9,"ask":176.1,"bidexch":"Q","askexch":"P"})"));
    EXPECT_DOUBLE_EQ(quote.GetValue(312), 176);
    EXPECT_NEAR(quote.GetValue(140), 0.2, 1e-9);
    // An older trade keeps the price and its time; a later timesale moves both.
    const double tradeTime = quote.GetValue(106);
    quote.UpdateFromTradierStream(
        Event(R"({"type":"trade","symbol":"AAPL","last":"150","date":"1711963700000"})"));
    EXPECT_DOUBLE_EQ(quote.GetValue(100), 176);
    EXPECT_DOUBLE_EQ(quote.GetValue(106), tradeTime);
    quote.UpdateFromTradierStream(
        Event(R"({"type":"timesale","symbol":"AAPL","last":"177","size":"5","date":"1711963860000"})"));
    EXPECT_DOUBLE_EQ(quote.GetValue(100), 177);
    EXPECT_GT(quote.GetValue(106), tradeTime);
}

TEST_F(TradierStreamTest, AQuoteBeforeTheFirstTradeKeepsTheDaysRange) {
    // The order a new subscription meets (Tradier's streaming examples): summary, quote, trade.
    quote.UpdateFromTradierStream(Event(
        R"({"type":"summary","symbol":"SPY","open":"282.42","high":"283.49","low":"281.07","prevClose":"288.1"})"));
    quote.UpdateFromTradierStream(
        Event(R"({"type":"quote","symbol":"SPY","bid":281.84,"bidsz":60,"ask":281.85,"asksz":6})"));
    EXPECT_DOUBLE_EQ(quote.GetValue(104), 281.07);
    EXPECT_DOUBLE_EQ(quote.GetValue(103), 283.49);
    quote.UpdateFromTradierStream(Event(
        R"({"type":"trade","symbol":"SPY","price":"281.85","size":"100","cvol":"27978993","date":"1557757190000","last":"281.85"})"));
    EXPECT_DOUBLE_EQ(quote.GetValue(104), 281.07);
    EXPECT_DOUBLE_EQ(quote.GetValue(103), 283.49);
    EXPECT_NEAR(quote.GetValue(138), 283.49 - 281.07, 1e-9);
}

TEST_F(TradierStreamTest, AMissingSessionIdRenewsTheSession) {
    StoreSignIn(0.5);
    fake.Route("/v1/markets/events/session",
               jov::test::HttpAnswer::Text(200, R"({"stream":{"url":"wss://x","sessionid":"S1"}})"));
    CjovWSocketsTradier session(&lists);
    EXPECT_TRUE(session.IsReady(0));
    EXPECT_TRUE(session.IsSessionReady());
    EXPECT_TRUE(holder->inUse.load());
    session.ParseMessage(0, LR"({"error":"sessionid is a required parameter"})");
    EXPECT_FALSE(session.IsSessionReady());
    // An answer whose first member is not "stream" gives no session.
    fake.Route("/v1/markets/events/session",
               jov::test::HttpAnswer::Text(200, R"({"other":1,"stream":{"sessionid":"S2"}})"));
    EXPECT_FALSE(session.IsReady(0));
}

}  // namespace
