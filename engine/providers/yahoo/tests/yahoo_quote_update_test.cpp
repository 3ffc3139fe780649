// The quote record's Yahoo updates: which key fills which field, the trade time, sessions and
// the not-found rule.

#include <gtest/gtest.h>

#include "engine/core/date_helpers.h"
#include "engine/core/json_document.h"
#include "engine/providers/yahoo/raw_quote_yahoo.h"
#include "engine/quotes/quote2.h"
#include "engine/quotes/tests/quote_test_support.h"
#include "platform/win/clock.h"

namespace {

template <class Record>
Record Read(const char* json) {
    CJsonDocument document;
    EXPECT_TRUE(document.Parse(json)) << json;
    return Record(std::make_unique<CJsonItem>(document.GetRoot()->value));
}

// A Yahoo record that a worksheet has asked for.
struct RequestedRecord {
    RequestedRecord() {
        record.SetSymbol(L"MSFT");
        jov::test::CMemoryRequest request(L"MSFT", 1, {100});
        record.FillRequest(request);
    }
    jov::test::CFakeQuoteSettings settings;
    CQuote2 record{nullptr, 1};
};

TEST(YahooQuoteUpdate, QuoteListFields) {
    RequestedRecord r;
    const auto quote = Read<CRawQuoteYahoo>(
        R"({"symbol":"MSFT","regularMarketPrice":101,"regularMarketOpen":100,"regularMarketDayHigh":102,)"
        R"("regularMarketDayLow":99,"regularMarketVolume":3000,"averageDailyVolume3Month":2000,"bid":10.0,)"
        R"("ask":10.2,"regularMarketTime":1700000000,"gmtOffSetMilliseconds":-18000000,"shortName":"Microsoft",)"
        R"("fullExchangeName":"NasdaqGS","regularMarketChangePercent":1.5})");
    EXPECT_TRUE(r.record.UpdateFromYahoo(quote));
    EXPECT_EQ(kQuoteStatusUpdated, r.record.GetStatus());
    EXPECT_DOUBLE_EQ(101, r.record.GetValue(100));
    EXPECT_DOUBLE_EQ(3, r.record.GetValue(138));
    EXPECT_DOUBLE_EQ(1, r.record.GetValue(149));
    EXPECT_NEAR(0.2, r.record.GetValue(140), 1e-9);
    EXPECT_NEAR(10.1, r.record.GetValue(312), 1e-9);
    EXPECT_DOUBLE_EQ(1.5, r.record.GetValue(115)) << "the change percent as sent";
    EXPECT_DOUBLE_EQ(50, r.record.GetValue(148)) << "(3000 - 2000) / 2000 x 100";
    // Five hours behind the UTC time of the trade.
    EXPECT_NEAR((1700000000 - 5 * 3600) / 86400.0 + 25569, r.record.GetValue(106), 1e-9);
    EXPECT_EQ(CString(L"Microsoft"), r.record.GetText(112));
    EXPECT_EQ(CString(L"NasdaqGS"), r.record.GetText(113));
    EXPECT_FALSE(r.record.UpdateFromYahoo(quote)) << "nothing changed";
}

TEST(YahooQuoteUpdate, EmptyRecordBlocksOnlyASymbolWithoutDataToday) {
    jov::Clock::SetFixed(jov::Clock::UtcNow());
    RequestedRecord r;
    const auto quote = Read<CRawQuoteYahoo>(
        R"({"symbol":"MSFT","regularMarketPrice":101,"regularMarketOpen":100,"regularMarketDayHigh":102,)"
        R"("regularMarketDayLow":99,"regularMarketVolume":3000})");
    ASSERT_TRUE(r.record.UpdateFromYahoo(quote));
    const CRawQuoteYahoo empty(nullptr);
    EXPECT_FALSE(r.record.UpdateFromYahoo(empty)) << "it had data today";
    EXPECT_EQ(kQuoteStatusUpdated, r.record.GetStatus());
    jov::Clock::Advance(std::chrono::hours(24));
    EXPECT_TRUE(r.record.UpdateFromYahoo(empty));
    EXPECT_EQ(kQuoteStatusNotFound, r.record.GetStatus());
}

TEST(YahooQuoteUpdate, PriceModuleBySession) {
    const char* json =
        R"({"preMarketTime":1700040000,"preMarketPrice":{"raw":191},"regularMarketTime":1700000000,)"
        R"("regularMarketPrice":{"raw":190},"regularMarketPreviousClose":{"raw":189},"regularMarketOpen":{"raw":188},)"
        R"("regularMarketDayHigh":{"raw":192},"regularMarketDayLow":{"raw":187},"regularMarketVolume":{"raw":5000},)"
        R"("regularMarketChangePercent":{"raw":0.0053},"exchangeName":"NMS","shortName":"Apple"})";
    {
        RequestedRecord r;
        EXPECT_TRUE(r.record.UpdateFromYahooPrice(Read<CRawQuoteYahooPrice>(json)));
        EXPECT_DOUBLE_EQ(191, r.record.GetValue(100)) << "pre-market price";
        EXPECT_DOUBLE_EQ(190, r.record.GetValue(114)) << "the last regular price as previous close";
        EXPECT_DOUBLE_EQ(0, r.record.GetValue(103));
        EXPECT_DOUBLE_EQ(0, r.record.GetValue(105));
        EXPECT_DOUBLE_EQ(0, r.record.GetValue(115));
    }
    {
        RequestedRecord r;
        // The regular session, as YAHOO_IGNOREPREPOST makes it at all hours.
        auto quote = Read<CRawQuoteYahooPrice>(json);
        quote.session = CRawQuoteYahooPrice::kSessionRegular;
        EXPECT_TRUE(r.record.UpdateFromYahooPrice(quote));
        EXPECT_DOUBLE_EQ(190, r.record.GetValue(100));
        EXPECT_DOUBLE_EQ(5, r.record.GetValue(138));
        EXPECT_DOUBLE_EQ(2, r.record.GetValue(149));
        EXPECT_NEAR(0.53, r.record.GetValue(115), 1e-9) << "the price module's fraction as percent";
        EXPECT_EQ(CString(L"NMS"), r.record.GetText(113));
    }
}

TEST(YahooQuoteUpdate, AValueThatIsNoNumberLeavesItsFieldsAsTheyWere) {
    RequestedRecord r;
    r.record.UpdateFromYahoo(Read<CRawQuoteYahoo>(
        R"({"symbol":"MSFT","regularMarketPrice":101,"regularMarketOpen":100,"regularMarketDayHigh":102,)"
        R"("regularMarketDayLow":99,"regularMarketVolume":3000,"bid":10.0,"ask":10.2})"));
    ASSERT_DOUBLE_EQ(101, r.record.GetValue(100));
    const auto garbled = Read<CRawQuoteYahoo>(
        R"({"symbol":"MSFT","regularMarketPrice":"abc","regularMarketOpen":100,"regularMarketDayHigh":103,)"
        R"("regularMarketDayLow":99,"regularMarketVolume":3100,"bid":true,"ask":10.4})");
    EXPECT_TRUE(garbled.regularMarketPrice.unreadable);
    r.record.UpdateFromYahoo(garbled);
    EXPECT_DOUBLE_EQ(101, r.record.GetValue(100)) << "never a 0";
    EXPECT_DOUBLE_EQ(1, r.record.GetValue(149)) << "made from the price: kept";
    EXPECT_DOUBLE_EQ(10.0, r.record.GetValue(107));
    EXPECT_NEAR(0.2, r.record.GetValue(140), 1e-9);
    EXPECT_DOUBLE_EQ(10.4, r.record.GetValue(108)) << "the readable values are taken";
    EXPECT_DOUBLE_EQ(103, r.record.GetValue(103));
}

}  // namespace
