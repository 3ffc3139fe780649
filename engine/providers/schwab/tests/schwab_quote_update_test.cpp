// The quote record's Schwab updates: the shared members, each kind's own, not-found records and
// asset types the account is not served.

#include <gtest/gtest.h>

#include "engine/core/date_helpers.h"
#include "engine/core/json_document.h"
#include "engine/providers/schwab/schwab_quote_records.h"
#include "engine/providers/schwab/tests/schwab_test_support.h"
#include "engine/quotes/quote2.h"
#include "engine/quotes/tests/quote_test_support.h"

namespace {

template <typename Record>
Record ReadQuote(const char* json) {
    CJsonDocument document;
    EXPECT_TRUE(document.Parse(json)) << json;
    return Record(*document.GetRoot(), SchwabQuoteSource::Quote);
}

class SchwabQuoteUpdateTest : public SchwabTest {
  protected:
    // A quote a worksheet has asked for, so that its changes are reported.
    void Request(CQuote2& quote) {
        jov::test::CMemoryRequest request(quote.GetSymbol(), 14, {100});
        quote.FillRequest(request);
    }
    jov::test::CFakeQuoteSettings settings;
};

TEST_F(SchwabQuoteUpdateTest, EquityRoundsToFourDecimalsAndFollowsTheOpen) {
    CQuote2 quote(nullptr, 14);
    quote.SetSymbol(L"AAPL");
    Request(quote);
    const auto record = ReadQuote<CRawQuoteSchwabEquity>(
        R"({"assetMainType":"EQUITY","symbol":"AAPL","quote":{"openPrice":185,"lastPrice":187.43214,
            "bidPrice":187.4,"askPrice":187.5,"highPrice":188,"lowPrice":184},
            "reference":{"description":"Apple Inc"},"fundamental":{"divExDate":"2024-02-09","divPayDate":"20240215"}})");
    EXPECT_TRUE(quote.UpdateFromSchwabEquity(record));
    EXPECT_DOUBLE_EQ(quote.GetValue(100), 187.4321);  // rounded to 4 decimals
    EXPECT_NEAR(quote.GetValue(149), 2.4321, 1e-9);   // rounded last minus the open of 185
    EXPECT_NEAR(quote.GetValue(140), 0.1, 1e-9);      // spread ask - bid
    EXPECT_DOUBLE_EQ(quote.GetValue(138), 4);         // range high - low
    EXPECT_EQ(quote.GetText(112), CString(L"Apple Inc"));
    EXPECT_EQ(quote.GetText(166), CString(L"EQUITY"));
    EXPECT_EQ(quote.GetStatus(), kQuoteStatusUpdated);
    EXPECT_DOUBLE_EQ(quote.GetValue(170), ParseDateText(L"2024-02-09", CString()));
    EXPECT_DOUBLE_EQ(quote.GetValue(169), 0) << "a date text of 8 characters is no date";
    EXPECT_FALSE(quote.UpdateFromSchwabEquity(record)) << "the same values again change nothing";
}

TEST_F(SchwabQuoteUpdateTest, APriceThatIsNoNumberLeavesItsFieldAndTheFollowOfTheOpen) {
    CQuote2 quote(nullptr, 14);
    quote.SetSymbol(L"AAPL");
    Request(quote);
    quote.UpdateFromSchwabEquity(ReadQuote<CRawQuoteSchwabEquity>(
        R"({"assetMainType":"EQUITY","symbol":"AAPL","quote":{"openPrice":185,"lastPrice":187.5,"bidPrice":187.4}})"));
    quote.UpdateFromSchwabEquity(ReadQuote<CRawQuoteSchwabEquity>(
        R"({"assetMainType":"EQUITY","symbol":"AAPL","quote":{"lastPrice":"abc","bidPrice":{}}})"));
    EXPECT_DOUBLE_EQ(quote.GetValue(100), 187.5);
    EXPECT_DOUBLE_EQ(quote.GetValue(107), 187.4);
    EXPECT_DOUBLE_EQ(quote.GetValue(149), 2.5);
}

TEST_F(SchwabQuoteUpdateTest, OptionExpiryComesFromTheSymbolWhenADescriptionCame) {
    CQuote2 quote(nullptr, 14);
    quote.SetSymbol(L"AAPL  240119C00150000");
    Request(quote);
    const auto bare = ReadQuote<CRawQuoteSchwabOption>(
        R"({"assetMainType":"OPTION","symbol":"AAPL  240119C00150000","quote":{"delta":0.51234,"lastPrice":3}})");
    quote.UpdateFromSchwabOption(bare);
    EXPECT_DOUBLE_EQ(quote.GetValue(156), 0);
    EXPECT_DOUBLE_EQ(quote.GetValue(204), 0.5123);
    const auto described = ReadQuote<CRawQuoteSchwabOption>(
        R"({"assetMainType":"OPTION","symbol":"AAPL  240119C00150000",
            "reference":{"description":"AAPL 01/19/2024 150.00 C","contractType":"C","strikePrice":150}})");
    EXPECT_TRUE(quote.UpdateFromSchwabOption(described));
    EXPECT_DOUBLE_EQ(quote.GetValue(156), OleDateFromParts(2024, 1, 19, 0, 0, 0));
    EXPECT_EQ(quote.GetText(355), CString(L"C"));
}

TEST_F(SchwabQuoteUpdateTest, ANotFoundRecordMarksTheQuoteAndWritesNothingElse) {
    CQuote2 quote(nullptr, 14);
    quote.SetSymbol(L"ZZZZ");
    Request(quote);
    const auto record = ReadQuote<CRawQuoteSchwabEquity>(
        R"({"assetMainType":"EQUITY","symbol":"ZZZZ","quote":{"lastPrice":1},
            "reference":{"description":"Symbol not found"}})");
    EXPECT_TRUE(quote.UpdateFromSchwabEquity(record));
    EXPECT_EQ(quote.GetStatus(), kQuoteStatusNotFound);
    EXPECT_GT(quote.GetValue(135), 0) << "the not-found time";
    EXPECT_TRUE(quote.GetText(112).IsEmpty()) << "the description never becomes the name";
    EXPECT_DOUBLE_EQ(quote.GetValue(100), 0);
    EXPECT_FALSE(quote.UpdateFromSchwabEquity(record)) << "already not found";
}

TEST_F(SchwabQuoteUpdateTest, ARefusedAssetTypeMakesTheQuoteNotFoundOnce) {
    holder->marketDataLevel = 1;
    CQuote2 quote(nullptr, 14);
    quote.SetSymbol(L"/ES");
    Request(quote);
    const auto record = ReadQuote<CRawQuoteSchwabFuture>(
        R"({"assetMainType":"FUTURE","symbol":"/ES","quote":{"lastPrice":5000}})");
    EXPECT_TRUE(quote.UpdateFromSchwabFuture(record));
    EXPECT_EQ(quote.GetStatus(), kQuoteStatusNotFound);
    EXPECT_DOUBLE_EQ(quote.GetValue(100), 0);
    EXPECT_FALSE(quote.UpdateFromSchwabFuture(record));

    CQuote2 equity(nullptr, 14);
    equity.SetSymbol(L"AAPL");
    Request(equity);
    EXPECT_TRUE(equity.UpdateFromSchwabEquity(
        ReadQuote<CRawQuoteSchwabEquity>(R"({"assetMainType":"EQUITY","quote":{"lastPrice":5}})")))
        << "equities are served at every level";
}

TEST_F(SchwabQuoteUpdateTest, ForexStampsAndAnUnrequestedQuoteReportsNoChange) {
    CQuote2 quote(nullptr, 14);
    quote.SetSymbol(L"EUR/USD");
    EXPECT_FALSE(quote.UpdateFromSchwabForex(
        ReadQuote<CRawQuoteSchwabForex>(R"({"assetMainType":"FOREX","quote":{"lastPrice":1.08712345}})")));
    EXPECT_DOUBLE_EQ(quote.GetValue(100), 1.0871);
    EXPECT_EQ(quote.GetStatus(), kQuoteStatusUpdated);
}

TEST_F(SchwabQuoteUpdateTest, FundamentalsNeverStampTheQuote) {
    CQuote2 quote(nullptr, 14);
    quote.SetSymbol(L"AAPL");
    Request(quote);
    CJsonDocument document;
    ASSERT_TRUE(document.Parse(R"({"symbol":"AAPL","assetType":"EQUITY","description":"Apple Inc",
        "fundamental":{"peRatio":29.123456,"high52":199.6,"marketCap":3000000,"dividendDate":"2024-02-09 00:00:00.0"}})"));
    const CRawQuoteSchwabFundamental record(*document.GetRoot());
    EXPECT_TRUE(quote.UpdateFromSchwabFundamental(record));
    EXPECT_EQ(quote.GetStatus(), kQuoteStatusNew);
    EXPECT_DOUBLE_EQ(quote.GetValue(124), 29.1235);
    EXPECT_DOUBLE_EQ(quote.GetValue(111), 199.6);
    EXPECT_DOUBLE_EQ(quote.GetValue(228), 3000000);
    EXPECT_DOUBLE_EQ(quote.GetValue(170), ParseDateText(L"2024-02-09", CString()));
    EXPECT_EQ(quote.GetText(112), CString(L"Apple Inc"));
}

}  // namespace
