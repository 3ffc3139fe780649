// The Tiingo websocket session's messages: subscriptions, the login answer, data messages of
// the three services applied to their quote records.

#include "engine/providers/tiingo/tiingo_websocket_session.h"
#include "engine/net/stream_symbol_lists.h"
#include "engine/providers/tiingo/tests/tiingo_test_support.h"
#include "engine/providers/tiingo/tiingo_stream_quote.h"
#include "engine/quotes/quote2.h"
#include "engine/quotes/tests/quote_test_support.h"

namespace {

using jov::test::HttpAnswer;

class TiingoSessionTest : public jov::test::TiingoTest {
  protected:
    TiingoSessionTest() : session(&lists), spy(nullptr, 20), eur(nullptr, 20) {
        server.Route("/tiingo/daily/SPY", HttpAnswer::Text(200, jov::test::ReadTiingoFile("spy_meta.json")));
        for (auto [record, symbol] : {std::pair{&spy, L"SPY"}, std::pair{&eur, L"EUR-USD"}}) {
            record->SetSymbol(symbol);
            jov::test::CMemoryRequest request(symbol, 20, {100});
            record->FillRequest(request);
            lists.m_quoteMap[symbol] = record;
        }
        session.SetTickerValue(L"eurusd", L"EUR-USD");
    }

    jov::test::CFakeQuoteSettings settings;
    CStreamSymbolLists lists;
    CjovWSocketsTiingo session;
    CQuote2 spy, eur;
};

TEST_F(TiingoSessionTest, MessagesCarryTheKeyAndTheLowerCaseTicker) {
    bool send = false;
    EXPECT_EQ(
        session.BuildMessage(L"subscribe", L"SPY", nullptr, send),
        CString(
            LR"({"eventName":"subscribe","authorization":"tiingo-test-key-77","eventData":{"tickers":["spy"]}})"));
    EXPECT_TRUE(send);
    EXPECT_EQ(
        session.BuildMessage(L"unsubscribe", L"SPY", nullptr, send),
        CString(
            LR"({"eventName":"unsubscribe","authorization":"tiingo-test-key-77","eventData":{"ticker":"spy"}})"));
    session.BuildMessage(L"login", L"", nullptr, send);
    EXPECT_FALSE(send) << "Tiingo has no login message";
}

TEST_F(TiingoSessionTest, SubscriptionAnswerIsTheLoginAndHeartbeatsChangeNothing) {
    EXPECT_FALSE(
        session.ParseMessage(0, LR"({"response":{"code":200,"message":"HeartBeat"},"messageType":"H"})"));
    EXPECT_EQ(jov::test::StatusLogText(20).find("login OK"), std::string::npos);
    EXPECT_TRUE(session.ParseMessage(
        0, LR"({"response":{"code":200,"message":"Success"},"data":{"subscriptionId":61}})"));
    EXPECT_NE(jov::test::StatusLogText(20).find("login OK"), std::string::npos);
    EXPECT_FALSE(session.ParseMessage(0, L"not json"));
    EXPECT_NE(jov::test::StatusLogText(20).find("Receive error, continue"), std::string::npos);
}

TEST_F(TiingoSessionTest, DataMessagesReachTheirQuoteRecords) {
    session.ParseMessage(
        0, LR"({"messageType":"A","service":"iex","data":["2024-03-28T15:59:59.123456-04:00","spy",475.5]})");
    EXPECT_DOUBLE_EQ(spy.GetValue(100), 475.5);
    EXPECT_EQ(spy.GetText(112), CString(L"SPDR S&P 500 ETF Trust"));

    session.ParseMessage(
        0,
        LR"({"messageType":"A","service":"fx","data":["Q","eurusd","2024-03-28T15:59:59.123456+00:00",)"
        LR"(1000000,1.1,1.10005,1000000,1.1001]})");
    EXPECT_DOUBLE_EQ(eur.GetValue(100), 1.10005);
    EXPECT_DOUBLE_EQ(eur.GetValue(107), 1.1);
    EXPECT_DOUBLE_EQ(eur.GetValue(108), 1.1001);
    EXPECT_DOUBLE_EQ(eur.GetValue(123), 1000000);

    // The array is read by the service named before it.
    session.ParseMessage(
        0, LR"({"messageType":"A","data":["2024-03-28T16:00:00-04:00","spy",480],"service":"iex"})");
    EXPECT_DOUBLE_EQ(spy.GetValue(100), 475.5);
}

TEST_F(TiingoSessionTest, CryptoTradeReadsPriceAndSize) {
    CTiingoStreamQuote quote;
    CjovWSocketsTiingo::ParsedMessage parsed;
    ASSERT_TRUE(CjovWSocketsTiingo::ReadMessage(
        LR"({"service":"crypto_data","messageType":"A","data":["T","btcusd","2024-03-28T15:59:59+00:00","bitfinex",0.25,70750.5]})",
        parsed, quote));
    EXPECT_EQ(quote.ticker.value, CString(L"btcusd"));
    EXPECT_EQ(quote.exchange.value, CString(L"bitfinex"));
    EXPECT_DOUBLE_EQ(quote.lastSize.value, 0.25);
    EXPECT_DOUBLE_EQ(quote.price.value, 70750.5);
    EXPECT_TRUE(quote.cryptoOrForex);
}

}  // namespace
