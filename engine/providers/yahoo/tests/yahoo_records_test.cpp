// Yahoo's quote-list and price-module records, and the envelopes of the two day-quote answers.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "engine/core/json_document.h"
#include "engine/providers/yahoo/raw_quote_yahoo.h"
#include "engine/providers/yahoo/yahoo_chart_meta.h"
#include "engine/providers/yahoo/yahoo_day_answer.h"

namespace {

std::string ReadData(const char* name) {
    std::ifstream in(std::string(JOV_TEST_DATA_DIR) + "/yahoo/" + name, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// A record read from one JSON object.
template <class Record>
Record ReadObject(const char* json) {
    CJsonDocument document;
    EXPECT_TRUE(document.Parse(json)) << json;
    return Record(std::make_unique<CJsonItem>(document.GetRoot()->value));
}

TEST(RawQuoteYahoo, FirstOccurrenceOfAKeyWinsAndTabsBecomeBlanks) {
    const auto record = ReadObject<CRawQuoteYahoo>(
        R"({"symbol":"AAA","regularMarketPrice":2.5,"regularMarketPrice":9,"shortName":"A\tB","tradeable":true,)"
        R"("regularMarketOpen":2,"regularMarketVolume":null,"symbol":"BBB"})");
    EXPECT_EQ(CString(L"AAA"), record.symbol.value);
    EXPECT_DOUBLE_EQ(2.5, record.regularMarketPrice.value);
    EXPECT_EQ(CString(L"A B"), record.shortName.value);
    EXPECT_TRUE(record.tradeable.value && record.tradeable.present);
    EXPECT_TRUE(record.regularMarketVolume.present && record.regularMarketVolume.isNull);
    EXPECT_FALSE(record.noData);
    EXPECT_EQ(CString(L","), record.separator);
}

TEST(RawQuoteYahoo, TooFewMembersOrAllZeroPricesMeanNoData) {
    // Five members with a price: still no data.
    EXPECT_TRUE(ReadObject<CRawQuoteYahoo>(
                    R"({"symbol":"A","regularMarketPrice":5,"bid":1,"ask":2,"currency":"USD"})")
                    .noData);
    // Six members, but open, price, high, low and volume all 0.
    EXPECT_TRUE(
        ReadObject<CRawQuoteYahoo>(
            R"({"symbol":"A","regularMarketPrice":0,"regularMarketOpen":0,"bid":1,"ask":2,"currency":"USD"})")
            .noData);
    EXPECT_TRUE(CRawQuoteYahoo(nullptr).noData);
    // A non-boolean value of a boolean key reads false but present.
    const auto record = ReadObject<CRawQuoteYahoo>(
        R"({"symbol":"A","regularMarketPrice":5,"bid":1,"ask":2,"currency":"USD","esgPopulated":"true"})");
    EXPECT_FALSE(record.noData);
    EXPECT_TRUE(record.esgPopulated.present);
    EXPECT_FALSE(record.esgPopulated.value);
}

TEST(RawQuoteYahooPrice, RawValuesTextNumbersAndNaN) {
    const auto record = ReadObject<CRawQuoteYahooPrice>(
        R"({"regularMarketPrice":{"fmt":"1","raw":"12.5","longFmt":"x"},"marketCap":{"raw":"NaN"},)"
        R"("regularMarketOpen":{"raw":1},"regularMarketOpen":{"raw":2},"regularMarketDayHigh":7,)"
        R"("shortName":"X","shortName":"Y","strikePrice":{"raw":3}})");
    EXPECT_DOUBLE_EQ(12.5, record.regularMarketPrice.value);
    EXPECT_DOUBLE_EQ(0, record.marketCap.value);
    EXPECT_DOUBLE_EQ(2, record.regularMarketOpen.value);     // the last raw value counts
    EXPECT_DOUBLE_EQ(0, record.regularMarketDayHigh.value);  // no raw-value object
    EXPECT_EQ(CString(L"X"), record.shortName.value);
    EXPECT_FALSE(record.noData);
    EXPECT_TRUE(CRawQuoteYahooPrice(nullptr).noData);
    EXPECT_EQ(CRawQuoteYahooPrice::kSessionUnknown, CRawQuoteYahooPrice(nullptr).session);
}

TEST(RawQuoteYahooPrice, SessionFromThePlainTimes) {
    struct Case {
        const char* json;
        int session;
    } const cases[] = {
        {R"({"regularMarketTime":100})", CRawQuoteYahooPrice::kSessionRegular},
        {R"({"regularMarketTime":100,"postMarketTime":200})", CRawQuoteYahooPrice::kSessionPost},
        {R"({"regularMarketTime":100,"postMarketTime":200,"preMarketTime":300})",
         CRawQuoteYahooPrice::kSessionPre},
        // Pre-market later than the regular time selects pre-market even without a post time.
        {R"({"regularMarketTime":100,"preMarketTime":150})", CRawQuoteYahooPrice::kSessionPre},
        // No regular time: a pre-market time alone does not select pre-market.
        {R"({"preMarketTime":150})", CRawQuoteYahooPrice::kSessionRegular},
        {R"({})", CRawQuoteYahooPrice::kSessionRegular},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.session, ReadObject<CRawQuoteYahooPrice>(c.json).session) << c.json;
}

TEST(JsonReadRawNumber, WithoutRawOrNoObjectReadsZero) {
    CJsonDocument document;
    ASSERT_TRUE(document.Parse(R"([{"fmt":"1"}, 5, {"raw":3,"raw":4}])"));
    CJsonItem list(document.GetRoot()->value);
    EXPECT_DOUBLE_EQ(0, JsonReadRawNumber(list.GetChild()));
    list.Next();
    EXPECT_DOUBLE_EQ(0, JsonReadRawNumber(list.GetChild()));
    list.Next();
    EXPECT_DOUBLE_EQ(4, JsonReadRawNumber(list.GetChild()));
    EXPECT_DOUBLE_EQ(0, JsonReadRawNumber(nullptr));
}

TEST(YahooDayAnswer, QuoteListFilesRecordsWithASymbol) {
    CYahooDayAnswer answer;
    EXPECT_EQ(2, answer.ParseQuoteBody(ReadData("quote_answer.json")));
    ASSERT_EQ(2u, answer.quoteMap.size());
    EXPECT_DOUBLE_EQ(190.1, answer.quoteMap.at(L"AAPL")->regularMarketPrice.value);
    EXPECT_EQ(CString(L"Apple Inc."), answer.quoteMap.at(L"AAPL")->shortName.value);
    EXPECT_DOUBLE_EQ(372.5, answer.quoteMap.at(L"MSFT")->regularMarketPrice.value);
    EXPECT_FALSE(answer.badResponse);
}

TEST(YahooDayAnswer, LaterQuoteOfTheSameSymbolReplacesTheEarlier) {
    CYahooDayAnswer answer;
    EXPECT_EQ(2, answer.ParseQuoteBody(
                     R"({"quoteResponse":{"result":[)"
                     R"({"symbol":"A","regularMarketPrice":1},{"symbol":"A","regularMarketPrice":2}]}})"));
    ASSERT_EQ(1u, answer.quoteMap.size());
    EXPECT_DOUBLE_EQ(2, answer.quoteMap.at(L"A")->regularMarketPrice.value);
}

TEST(YahooDayAnswer, BodiesThatAreNotTheExpectedShape) {
    struct Case {
        const char* body;
        bool bad;
        bool parseError;
    } const cases[] = {
        {"", false, false},
        {"<!DOCTYPE html><html>{\"quoteResponse\":1}</html>", true, false},
        {"Too Many Requests", true, false},
        {"{\"quoteResponse\":", false, true},
        {R"({"quoteResponse":{"result":[{"symbol":"A"}]},"finance":null})", false, false},
        {R"({"quoteResponse":{"result":[]}})", false, false},
        {R"({"quoteResponse":{"result":{"symbol":"A"}}})", false, false},
    };
    for (const Case& c : cases) {
        CYahooDayAnswer answer;
        EXPECT_EQ(0, answer.ParseQuoteBody(c.body)) << c.body;
        EXPECT_EQ(c.bad, answer.badResponse) << c.body;
        EXPECT_EQ(c.parseError, answer.document.HasFailed()) << c.body;
        EXPECT_TRUE(answer.quoteMap.empty());
    }
}

TEST(YahooDayAnswer, QuoteSummaryGivesThePriceModule) {
    CYahooDayAnswer answer;
    const auto record = answer.ParseQuoteSummaryBody(ReadData("quote_summary_answer.json"));
    ASSERT_TRUE(record);
    EXPECT_FALSE(record->noData);
    EXPECT_DOUBLE_EQ(190.1, record->regularMarketPrice.value);
    EXPECT_DOUBLE_EQ(51234567, record->regularMarketVolume.value);
    EXPECT_EQ(CRawQuoteYahooPrice::kSessionPre, record->session);
    EXPECT_EQ(CString(L"NasdaqGS"), record->exchangeName.value);
}

TEST(YahooDayAnswer, QuoteSummaryWithoutResult) {
    CYahooDayAnswer answer;
    for (const char* body :
         {R"({"quoteSummary":{"result":null}})", R"({"quoteSummary":{"result":[]}})",
          R"({"quoteSummary":{"result":{"price":{}}}})", R"({"quoteSummary":{"result":7}})"}) {
        const auto record = answer.ParseQuoteSummaryBody(body);
        ASSERT_TRUE(record) << body;
        EXPECT_TRUE(record->noData) << body;
    }
    EXPECT_FALSE(answer.ParseQuoteSummaryBody(""));
    EXPECT_FALSE(answer.ParseQuoteSummaryBody(R"({"a":1,"b":2})"));
    EXPECT_FALSE(answer.ParseQuoteSummaryBody("{broken"));
    EXPECT_FALSE(answer.badResponse);
    EXPECT_FALSE(answer.ParseQuoteSummaryBody("Not Found"));
    EXPECT_TRUE(answer.badResponse);
    // Several results: the last one's record.
    const auto last = answer.ParseQuoteSummaryBody(
        R"({"quoteSummary":{"result":[{"price":{"symbol":"A"}},{"price":{"symbol":"B"}}]}})");
    ASSERT_TRUE(last);
    EXPECT_EQ(CString(L"B"), last->symbol.value);
}

}  // namespace

namespace {

TEST(YahooChartMeta, FirstOccurrencesOfTheListedMembers) {
    // Shape of the "meta" block of Yahoo's /v8/finance/chart answer.
    CJsonDocument document;
    ASSERT_TRUE(document.Parse(
        R"({"currency":"USD","symbol":"^GSPC","exchangeName":"SNP","fullExchangeName":"SNP","instrumentType":"INDEX",)"
        R"("firstTradeDate":-1325583000,"regularMarketTime":1700000000,"hasPrePostMarketData":false,)"
        R"("gmtoffset":-18000,"timezone":"EST","exchangeTimezoneName":"America/New_York",)"
        R"("regularMarketPrice":4514.02,"longName":"S&P 500","shortName":"S&P\t500","chartPreviousClose":4411.55,)"
        R"("priceHint":2,"currentTradingPeriod":{"pre":{}},"dataGranularity":"1d","range":"",)"
        R"("validRanges":["1d"],"longName":"ignored"})"));
    const CYahooChartMeta meta(std::make_unique<CJsonItem>(document.GetRoot()->value));
    EXPECT_EQ(CString(L"^GSPC"), meta.symbol.value);
    EXPECT_EQ(CString(L"S&P 500"), meta.longName.value);
    EXPECT_EQ(CString(L"S&P 500"), meta.shortName.value);
    EXPECT_EQ(-18000, meta.gmtOffset.value);
    EXPECT_EQ(2, meta.priceHint.value);
    EXPECT_TRUE(meta.hasPrePostMarketData.present);
    EXPECT_FALSE(meta.hasPrePostMarketData.value);
    EXPECT_DOUBLE_EQ(4411.55, meta.chartPreviousClose.value);
    EXPECT_TRUE(meta.range.present);
    EXPECT_FALSE(meta.fiftyTwoWeekHigh.present);
}

}  // namespace
