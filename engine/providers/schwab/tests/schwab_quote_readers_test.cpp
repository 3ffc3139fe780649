// The Schwab quote records read from REST quote objects, streamer content elements and option
// chain contracts. Shapes follow Schwab's published market-data answers, trimmed to the members
// each case needs.

#include <gtest/gtest.h>

#include "engine/core/date_helpers.h"
#include "engine/core/json_document.h"
#include "engine/providers/schwab/schwab_quote_records.h"

namespace {

template <typename Record>
Record ReadAs(const char* json, SchwabQuoteSource source) {
    CJsonDocument document;
    EXPECT_TRUE(document.Parse(json)) << json;
    return Record(*document.GetRoot(), source);
}

TEST(SchwabQuoteReaders, NotFoundOnlyForTheExactDescription) {
    const struct {
        const char* json;
        bool notFound;
    } cases[] = {
        {R"({"symbol":"zzzz","reference":{"description":"Symbol not found"}})", true},
        {R"({"symbol":"zzzz","reference":{"description":"symbol not found"}})", false},
        {R"({"symbol":"zzzz","reference":{"description":"Symbol Not Found"}})", false},
        {R"({"symbol":"zzzz","description":"Symbol not found"})", false},  // top level is not the reference
    };
    for (const auto& row : cases) {
        const auto record = ReadAs<CRawQuoteSchwabEquity>(row.json, SchwabQuoteSource::Quote);
        EXPECT_EQ(record.notFound, row.notFound) << row.json;
        EXPECT_EQ(record.symbol.value, CString(L"ZZZZ"));
    }
    const auto streamed =
        ReadAs<CRawQuoteSchwabEquity>(R"({"key":"ZZ","15":"Symbol not found"})", SchwabQuoteSource::Stream);
    EXPECT_TRUE(streamed.notFound);
}

TEST(SchwabQuoteReaders, EquityStreamTimesOfEightDigitsAreCompletedFromTheQuoteTime) {
    const struct {
        const char* json;
        double bidTime;
    } cases[] = {
        // "34" 1700000012345 has the leading digits 17000; "37" 12345678 holds the low eight.
        {R"({"key":"AAPL","34":1700000012345,"37":12345678})", 1700012345678.0},
        {R"({"key":"AAPL","34":1700000012345,"37":1234567})", 1234567.0},
        {R"({"key":"AAPL","34":1700000012345,"37":123456789})", 123456789.0},
        {R"({"key":"AAPL","37":12345678})", 12345678.0},
        {R"({"key":"AAPL","34":170000001234,"37":12345678})", 12345678.0},
    };
    for (const auto& row : cases) {
        const auto record = ReadAs<CRawQuoteSchwabEquity>(row.json, SchwabQuoteSource::Stream);
        EXPECT_DOUBLE_EQ(record.bidTime.value, row.bidTime) << row.json;
    }
    const auto askToo = ReadAs<CRawQuoteSchwabEquity>(R"({"key":"A","38":87654321,"34":1700000012345})",
                                                      SchwabQuoteSource::Stream);
    EXPECT_DOUBLE_EQ(askToo.askTime.value, 1700087654321.0) << "the quote time may come after the ask time";
}

TEST(SchwabQuoteReaders, FirstOccurrenceNullTabsCaseAndNestedObjects) {
    const auto record = ReadAs<CRawQuoteSchwabEquity>(
        R"({"assetMainType":"EQUITY","symbol":"aapl","symbol":"MSFT","extended":{"lastPrice":1},
            "quote":{"bidPrice":null,"lastPrice":187.5,"lastPrice":1,"52WeekHigh":199.6},
            "quote":{"lastPrice":2,"askPrice":188},
            "reference":{"description":"Apple\tInc","isShortable":true},
            "regular":{"regularMarketLastPrice":187.4},"fundamental":{"divExDate":"2024-02-09T00:00:00Z"}})",
        SchwabQuoteSource::Quote);
    EXPECT_EQ(record.symbol.value, CString(L"AAPL"));
    EXPECT_TRUE(record.bidPrice.present);
    EXPECT_TRUE(record.bidPrice.isNull);
    EXPECT_DOUBLE_EQ(record.bidPrice.value, 0);
    EXPECT_DOUBLE_EQ(record.lastPrice.value, 187.5)
        << "a second quote object fills only what the first lacked";
    EXPECT_DOUBLE_EQ(record.askPrice.value, 188);
    EXPECT_DOUBLE_EQ(record.high52Week.value, 199.6);
    EXPECT_EQ(record.description.value, CString(L"Apple Inc"));
    EXPECT_EQ(record.isShortable.value, 1);
    EXPECT_DOUBLE_EQ(record.regularMarketLastPrice.value, 187.4);
    EXPECT_EQ(record.divExDate.value, CString(L"2024-02-09T00:00:00Z"));
    EXPECT_EQ(record.assetKind, kSchwabEquity);
}

TEST(SchwabQuoteReaders, KindsFollowTheReaderAndTheAssetType) {
    using Source = SchwabQuoteSource;
    EXPECT_EQ(ReadAs<CRawQuoteSchwabEquity>(R"({"assetMainType":"MUTUAL_FUND"})", Source::Quote).assetKind,
              5);
    EXPECT_EQ(ReadAs<CRawQuoteSchwabEquity>(R"({})", Source::Quote).assetKind, 5);
    EXPECT_EQ(ReadAs<CRawQuoteSchwabEquity>(R"({"assetMainType":"EQUITY"})", Source::Stream).assetKind, 5);
    EXPECT_EQ(ReadAs<CRawQuoteSchwabOption>(R"({"assetMainType":"OPTION"})", Source::Quote).assetKind, 1);
    EXPECT_EQ(ReadAs<CRawQuoteSchwabOption>(R"({"assetMainType":"EQUITY"})", Source::Quote).assetKind, 5);
    EXPECT_EQ(ReadAs<CRawQuoteSchwabOption>(R"({})", Source::Chain).assetKind, 1);
    EXPECT_EQ(ReadAs<CRawQuoteSchwabFuture>(R"({"assetMainType":"FUTURE"})", Source::Quote).assetKind, 2);
    EXPECT_EQ(ReadAs<CRawQuoteSchwabFuture>(R"({})", Source::Stream).assetKind, 2);
    EXPECT_EQ(ReadAs<CRawQuoteSchwabForex>(R"({"assetMainType":"FOREX"})", Source::Quote).assetKind, 3);
    EXPECT_EQ(ReadAs<CRawQuoteSchwabFutureOption>(R"({})", Source::Stream).assetKind, 4);
}

TEST(SchwabQuoteReaders, FutureAndForexReadTheirOwnMembers) {
    const auto future = ReadAs<CRawQuoteSchwabFuture>(
        R"({"assetMainType":"FUTURE","symbol":"/ESZ5","quote":{"lastPrice":5000.25,"netPercentChange":1.5,
            "futurePercentChange":0.4},"reference":{"product":"/ES","futureIsActive":true}})",
        SchwabQuoteSource::Quote);
    EXPECT_FALSE(future.netPercentChange.present) << "a future's change in percent is futurePercentChange";
    EXPECT_DOUBLE_EQ(future.futurePercentChange.value, 0.4);
    EXPECT_EQ(future.product.value, CString(L"/ES"));
    const auto streamed = ReadAs<CRawQuoteSchwabForex>(
        R"({"key":"EUR/USD","3":1.0871,"6":12,"19":5,"14":"Euro"})", SchwabQuoteSource::Stream);
    EXPECT_DOUBLE_EQ(streamed.lastPrice.value, 1.0871);
    EXPECT_DOUBLE_EQ(streamed.totalVolume.value, 12);
    EXPECT_EQ(streamed.digits.value, 5);
    EXPECT_EQ(streamed.description.value, CString(L"Euro"));
    const auto futureOption = ReadAs<CRawQuoteSchwabFutureOption>(
        R"({"key":"./ESZ5C5000","6":1,"7":2,"15":3})", SchwabQuoteSource::Stream);
    EXPECT_FALSE(futureOption.totalVolume.present);
    EXPECT_FALSE(futureOption.lastSize.present);
    EXPECT_FALSE(futureOption.openPrice.present);
}

TEST(SchwabQuoteReaders, ChainContractsDeriveMidPriceAndExpiry) {
    const struct {
        const char* json;
        double mid;
        double serial;
    } cases[] = {
        {R"({"bid":1.0,"ask":1.2,"expirationDate":"2024-01-19T21:00:00.000+00:00"})", 1.1,
         ParseDateText(L"2024-01-19", CString())},
        {R"({"bid":0,"ask":1.2,"expirationDate":"2024-01-19"})", 0, 0},
        {R"({"ask":1.2})", 0, 0},
        // The member names of Schwab's documentation.
        {R"({"bidPrice":4.25,"askPrice":4.4,"expirationDate":"2022-01-21T21:00:00.000+00:00"})", 4.325,
         ParseDateText(L"2022-01-21", CString())},
    };
    for (const auto& row : cases) {
        const auto contract = ReadAs<CRawQuoteSchwabOption>(row.json, SchwabQuoteSource::Chain);
        EXPECT_NEAR(contract.midPrice, row.mid, 1e-12) << row.json;
        EXPECT_EQ(contract.expirationDateSerial, static_cast<int>(row.serial)) << row.json;
    }
    const auto contract = ReadAs<CRawQuoteSchwabOption>(
        R"({"putCall":"CALL","intrinsicValue":3.5,"tradeTimeInLong":1000,"symbol":"aapl  240119c00150000"})",
        SchwabQuoteSource::Chain);
    EXPECT_EQ(contract.contractType.value, CString(L"CALL"));
    EXPECT_DOUBLE_EQ(contract.moneyIntrinsicValue.value, 3.5);
    EXPECT_DOUBLE_EQ(contract.tradeTimeMarket, 0) << "a stamp that is no millisecond time";
    EXPECT_EQ(contract.symbol.value, CString(L"AAPL  240119C00150000"));
    const auto specified = ReadAs<CRawQuoteSchwabOption>(
        R"({"lastPrice":4.3,"markPrice":4.325,"isInTheMoney":true})", SchwabQuoteSource::Chain);
    EXPECT_DOUBLE_EQ(specified.lastPrice.value, 4.3);
    EXPECT_DOUBLE_EQ(specified.mark.value, 4.325);
    EXPECT_EQ(specified.inTheMoney.value, 1);
}

TEST(SchwabQuoteReaders, OptionStreamTakesWhicheverSymbolKeyComesFirst) {
    const auto byZero =
        ReadAs<CRawQuoteSchwabOption>(R"({"0":"A","key":"B","4":2.5})", SchwabQuoteSource::Stream);
    EXPECT_EQ(byZero.symbol.value, CString(L"A"));
    EXPECT_DOUBLE_EQ(byZero.lastPrice.value, 2.5);
    const auto byKey = ReadAs<CRawQuoteSchwabOption>(R"({"key":"B","0":"A"})", SchwabQuoteSource::Stream);
    EXPECT_EQ(byKey.symbol.value, CString(L"B"));
}

TEST(SchwabQuoteReaders, FundamentalsFillTheRangeAndKeepDatesAsText) {
    CJsonDocument document;
    ASSERT_TRUE(document.Parse(
        R"({"fundamental":{"symbol":"AAPL","high52":199.6,"low52":164.1,"peRatio":29.1,"peRatio":1,
            "dividendDate":"2024-02-09 00:00:00.0","vol10DayAvg":5},"cusip":"037833100","symbol":"aapl",
            "description":"Apple Inc","exchange":"NASDAQ","assetType":"EQUITY"})"));
    const CRawQuoteSchwabFundamental record(*document.GetRoot());
    EXPECT_EQ(record.fundamentalSymbol.value, CString(L"AAPL"));
    EXPECT_DOUBLE_EQ(record.high52Week.value, 199.6);
    EXPECT_DOUBLE_EQ(record.low52Week.value, 164.1);
    EXPECT_DOUBLE_EQ(record.peRatio.value, 29.1);
    EXPECT_EQ(record.dividendDate.value, CString(L"2024-02-09 00:00:00.0"));
    EXPECT_FALSE(record.avg10DaysVolume.present);
    EXPECT_EQ(record.exchangeName.value, CString(L"NASDAQ"));
    EXPECT_EQ(record.assetMainType.value, CString(L"EQUITY"));
    EXPECT_EQ(record.symbol.value, CString(L"aapl")) << "the closing step ran before the symbol arrived";
}

}  // namespace
