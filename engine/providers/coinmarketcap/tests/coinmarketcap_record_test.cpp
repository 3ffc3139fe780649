// Reading CoinMarketCap listing objects and applying them to the quote record.

#include <gtest/gtest.h>

#include <rapidjson/document.h>

#include <memory>
#include <string>

#include "engine/core/date_helpers.h"
#include "engine/core/json_item.h"
#include "engine/providers/coinmarketcap/raw_quote_coinmarketcap.h"
#include "engine/quotes/quote2.h"
#include "engine/quotes/tests/quote_test_support.h"

namespace {

// A listing object with the given members added to the five every listing has.
std::unique_ptr<CRawQuoteCoinMarketCap> Listing(const std::string& members) {
    rapidjson::Document document;
    const std::string json = R"({"id":1,"name":"Coin","slug":"coin","cmc_rank":7,"circulating_supply":100)" +
                             (members.empty() ? std::string() : "," + members) + "}";
    document.Parse(json.c_str());
    EXPECT_FALSE(document.HasParseError()) << json;
    CJsonItem item(&document);
    return std::make_unique<CRawQuoteCoinMarketCap>(&item);
}

TEST(CoinMarketCapRecord, SymbolsAreNormalised) {
    EXPECT_EQ(CString(L"BTC"), Listing(R"("symbol":"btc")")->symbol.value);
    EXPECT_EQ(CString(L"*"), Listing("\"symbol\":\"\xE2\xAD\x90\"")->symbol.value);
    EXPECT_EQ(CString(L"TAO"), Listing("\"symbol\":\"\xCE\xA4\x41O\"")->symbol.value);
    EXPECT_EQ(CString(L"\u00C9X"), Listing("\"symbol\":\"\xC3\x89X\"")->symbol.value)
        << "other characters keep their form";
}

TEST(CoinMarketCapRecord, KeysAndBlocks) {
    auto listing = Listing(
        R"("symbol":"ABC","name":"Second name","tvl_ratio":0.5,"tvl_ratio":9,"tags":["a"],"platform":{"id":3},)"
        R"("quote":{"EUR":{"price":99},"USD":{"price":2.5,"price":3,"tvl":11,"percent_change_90d":-4},)"
        R"("BTC":{"price":0.0001,"tvl":12}})");
    EXPECT_FALSE(listing->noData);
    EXPECT_EQ(CString(L"Coin"), listing->name.value) << "a repeated key keeps its first value";
    EXPECT_DOUBLE_EQ(0.5, listing->tvlRatio.value);
    EXPECT_DOUBLE_EQ(2.5, listing->usd.price.value) << "EUR is ignored, the first USD price kept";
    EXPECT_DOUBLE_EQ(11, listing->usd.tvl.value);
    EXPECT_DOUBLE_EQ(-4, listing->usd.percentChange90d.value);
    EXPECT_DOUBLE_EQ(0.0001, listing->btc.price.value);
    EXPECT_FALSE(listing->btc.tvl.present) << "tvl is read for USD only";

    rapidjson::Document small;
    small.Parse(R"({"id":1,"name":"x","symbol":"X","slug":"x","cmc_rank":1})");
    CJsonItem item(&small);
    EXPECT_TRUE(CRawQuoteCoinMarketCap(&item).noData) << "five members are no listing";
    EXPECT_TRUE(CRawQuoteCoinMarketCap(nullptr).noData);
}

class CoinMarketCapUpdateTest : public ::testing::Test {
  protected:
    CoinMarketCapUpdateTest() {
        record.SetSymbol(L"ABC");
        jov::test::CMemoryRequest request(L"ABC", 2, {100});
        record.FillRequest(request);
    }
    jov::test::CFakeQuoteSettings settings;
    CQuote2 record{nullptr, 2};
};

TEST_F(CoinMarketCapUpdateTest, FieldsAndTradeTime) {
    EXPECT_TRUE(record.UpdateFromCoinMarketCap(*Listing(
        R"("symbol":"ABC","last_updated":"2024-03-28T15:59:00.000Z","tvl_ratio":0.25,)"
        R"("quote":{"USD":{"price":3.5,"percent_change_24h":-1.5,"market_cap_dominance":0.1},"BTC":{"price":0.00005}})")));
    EXPECT_EQ(kQuoteStatusUpdated, record.GetStatus());
    EXPECT_EQ(CString(L"Coin"), record.GetText(112));
    EXPECT_DOUBLE_EQ(7, record.GetValue(226));
    EXPECT_DOUBLE_EQ(3.5, record.GetValue(100));
    EXPECT_DOUBLE_EQ(100, record.GetValue(229));
    EXPECT_DOUBLE_EQ(-1.5, record.GetValue(233));
    EXPECT_DOUBLE_EQ(0.00005, record.GetValue(235));
    EXPECT_DOUBLE_EQ(0.25, record.GetValue(343));
    const double utc = OleDateFromParts(2024, 3, 28, 15, 59, 0);
    EXPECT_NEAR(utc, record.GetValue(106), 1e-9) << "kept in UTC";

    for (const char* text : {"2024-03-28 16:00:00", "T16:00:00Z"}) {
        record.UpdateFromCoinMarketCap(
            *Listing(std::string(R"("symbol":"ABC","last_updated":")") + text + "\""));
        EXPECT_NEAR(utc, record.GetValue(106), 1e-9) << text << " leaves the trade time";
    }
    EXPECT_DOUBLE_EQ(0, record.GetValue(100)) << "a missing key writes 0";
}

TEST_F(CoinMarketCapUpdateTest, AValueThatIsNoNumberLeavesItsField) {
    record.UpdateFromCoinMarketCap(
        *Listing(R"("symbol":"ABC","quote":{"USD":{"price":3,"market_cap":300}})"));
    record.UpdateFromCoinMarketCap(
        *Listing(R"("symbol":"ABC","quote":{"USD":{"price":"abc","market_cap":true,"volume_24h":"12x"}})"));
    EXPECT_DOUBLE_EQ(3, record.GetValue(100));
    EXPECT_DOUBLE_EQ(300, record.GetValue(228));
    EXPECT_DOUBLE_EQ(0, record.GetValue(227));
}

TEST_F(CoinMarketCapUpdateTest, EmptyRecordBlocksAtOnce) {
    record.UpdateFromCoinMarketCap(*Listing(R"("symbol":"ABC","quote":{"USD":{"price":3}})"));
    ASSERT_EQ(kQuoteStatusUpdated, record.GetStatus());
    const CRawQuoteCoinMarketCap empty;
    EXPECT_TRUE(record.UpdateFromCoinMarketCap(empty)) << "blocked although it had data today";
    EXPECT_EQ(kQuoteStatusNotFound, record.GetStatus());
    EXPECT_FALSE(record.UpdateFromCoinMarketCap(empty)) << "already blocked";
    EXPECT_DOUBLE_EQ(3, record.GetValue(100));
    record.UpdateFromCoinMarketCap(*Listing(R"("symbol":"ABC","quote":{"USD":{"price":4}})"));
    EXPECT_EQ(kQuoteStatusUpdated, record.GetStatus()) << "the next listing with data releases it";
}

}  // namespace
