// The Tradier quote poll against a fake Tradier: the request it sends, the quote records it
// updates (one quote object or an array), symbols left out, unmatched ones, an expired token,
// and the quote record built from one answer object.

#include <gtest/gtest.h>

#include <map>

#include "engine/providers/tradier/tests/tradier_test_support.h"
#include "engine/providers/tradier/tradier_records.h"
#include "engine/providers/tradier/tradier_request.h"
#include "engine/quotes/quote2.h"
#include "engine/quotes/tests/quote_test_support.h"

namespace {

using jov::test::HttpAnswer;

// Shapes follow Tradier's published market-data examples, trimmed to the members read.
constexpr char kTwoQuotes[] = R"({"quotes":{"quote":[
  {"symbol":"AAPL","description":"Apple Inc","exch":"Q","type":"stock","last":190.5,"change":1.5,"volume":1000,
   "open":189,"high":191,"low":188,"close":null,"bid":190.4,"ask":190.6,"prevclose":189,"trade_date":1700000000000,
   "root_symbols":"AAPL"},
  {"symbol":"MSFT","description":"Microsoft","last":300,"trade_date":1700000000}]}})";
constexpr char kOneQuote[] =
    R"({"quotes":{"quote":{"symbol":"AAPL","description":"Apple\tInc","last":191,"bid":10},"unmatched_symbols":{}}})";

class TradierQuotesTest : public TradierTest {
  protected:
    TradierQuotesTest() : aapl(nullptr, 13), msft(nullptr, 13), xyz(nullptr, 13) {
        aapl.SetSymbol(L"AAPL");
        msft.SetSymbol(L"MSFT");
        xyz.SetSymbol(L"XYZ");
    }
    bool Poll(std::map<CString, CQuote2*> batch, const CString& list) {
        CTradierSimpleRequest request;
        request.PrepareBearerRequest();
        bool changed = false;
        EXPECT_TRUE(request.RequestQuotes(list, batch, false, changed));
        return changed;
    }
    jov::test::CFakeQuoteSettings settings;
    CQuote2 aapl, msft, xyz;
};

TEST_F(TradierQuotesTest, AnArrayOfQuotesUpdatesTheAskedRecordsAndMarksTheRestNotFound) {
    StoreSignIn(1);
    fake.Route("/v1/markets/quotes", HttpAnswer::Text(200, kTwoQuotes));
    Poll({{L"AAPL", &aapl}, {L"MSFT", &msft}, {L"XYZ", &xyz}}, L"AAPL,MSFT,XYZ");
    const auto requests = fake.Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(requests[0].body, "symbols=AAPL,MSFT,XYZ&greeks=true");
    EXPECT_EQ(requests[0].Header("Authorization"), "Bearer AT1");
    EXPECT_EQ(aapl.GetValue(100), 190.5);
    EXPECT_EQ(aapl.GetValue(114), 189);
    EXPECT_EQ(aapl.GetText(112), CString(L"Apple Inc"));
    EXPECT_NEAR(aapl.GetValue(312), 190.5, 1e-9);
    EXPECT_NEAR(aapl.GetValue(140), 0.2, 1e-9);
    EXPECT_EQ(msft.GetValue(100), 300);
    // Milliseconds and seconds name the same trade time.
    EXPECT_EQ(aapl.GetValue(106), msft.GetValue(106));
    EXPECT_EQ(xyz.GetStatus(), 2);
}

TEST_F(TradierQuotesTest, OneQuoteObjectAndAnUnaskedSymbol) {
    StoreSignIn(1);
    fake.Route(
        "/v1/markets/quotes",
        HttpAnswer::Text(200, R"({"quotes":{"quote":{"symbol":"IBM","description":"IBM Corp","last":5}}})"));
    Poll({{L"AAPL", &aapl}}, L"AAPL");
    EXPECT_NE(LogText(13).Find(L"Unmatched Symbol IBM (IBM Corp)"), -1);
    EXPECT_EQ(aapl.GetStatus(), 2);

    fake.Route("/v1/markets/quotes", HttpAnswer::Text(200, kOneQuote));
    CQuote2 again(nullptr, 13);
    again.SetSymbol(L"AAPL");
    Poll({{L"AAPL", &again}}, L"AAPL");
    EXPECT_EQ(again.GetValue(100), 191);
    EXPECT_EQ(again.GetText(112), CString(L"Apple Inc"));
}

TEST_F(TradierQuotesTest, AnExpiredTokenLeavesTheRecordsAndRefreshesTheToken) {
    StoreSignIn(-1.0 / 1440);
    fake.Route("/v1/markets/quotes",
               HttpAnswer::Text(
                   401, R"({"fault":{"faultstring":"Access Token expired","detail":{"errorcode":"x"}}})"));
    fake.Route("/v1/oauth/refreshtoken",
               HttpAnswer::Text(200, R"({"access_token":"AT2","refresh_token":"RT2"})"));
    Poll({{L"AAPL", &aapl}}, L"AAPL");
    EXPECT_NE(aapl.GetStatus(), 2);
    EXPECT_EQ(aapl.GetValue(100), 0);
    EXPECT_TRUE(fake.SawTargetContaining("/v1/oauth/refreshtoken"));
    EXPECT_EQ(options_.GetStringOption(406), CString(L"AT2"));
}

TEST(TradierQuoteRecord, MembersAreTakenOnceAndDerivedValuesFollow) {
    const struct {
        const char* json;
        double mid, expiration;
        const wchar_t* roots;
    } cases[] = {
        {R"({})", 0, 0, L""},
        {R"({"bid":10})", 5, 0, L""},
        {R"({"bid":10,"bid":20,"ask":30,"root_symbols":"A","root_symbol":"B"})", 20, 0, L"A"},
        {R"({"expiration_date":"2024-01-19"})", 0, 0, L""},
        {R"({"expiration_date":"2024-01-19","greeks":null})", 0, 45310, L""},
    };
    for (const auto& c : cases) {
        JsonFixture json(c.json);
        CJsonItem item(json.document.GetRoot()->value);
        const CRawQuoteTradier quote(item);
        EXPECT_EQ(quote.mid, c.mid) << c.json;
        EXPECT_EQ(quote.expiration, c.expiration) << c.json;
        EXPECT_EQ(quote.rootSymbols.value, CString(c.roots)) << c.json;
    }
    JsonFixture epoch(R"({"trade_date":15000,"bid_date":15001})");
    CJsonItem item(epoch.document.GetRoot()->value);
    const CRawQuoteTradier quote(item);
    EXPECT_EQ(quote.tradeTime, 0);
    EXPECT_NE(quote.bidTime, 0);  // 15001 counts as seconds
}

}  // namespace
