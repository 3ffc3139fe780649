// TD Ameritrade equity quotes: the streamer and REST readers and the quote record's update.

#include <memory>

#include "engine/core/json_document.h"
#include "engine/providers/tda/raw_quote_tda_equity.h"
#include "engine/providers/tda/tests/tda_test_support.h"
#include "engine/quotes/quote2.h"

namespace {

CRawQuoteTDAEquity ReadStreamer(const char* json) {
    CJsonDocument document;
    EXPECT_TRUE(document.Parse(json));
    CRawQuoteTDAEquity item;
    item.ReadStreamerItem(*document.GetRoot());
    return item;
}

class TdaEquityQuoteTest : public jov::test::TdaTest {
  protected:
    TdaEquityQuoteTest() : quote(nullptr, 9) { quote.SetSymbol(L"IBM"); }
    CQuote2 quote;
};

TEST(TdaEquityReader, StreamerKeysBecomeEngineSymbols) {
    const struct {
        const wchar_t* key;
        const wchar_t* symbol;
    } cases[] = {{L"BRK/B", L"BRK.B"}, {L"ABCpA", L"ABC-A"},   {L"ABCAr", L"ABC^r"}, {L"XYZ/WS", L"XYZ+"},
                 {L"ABCp", L"ABC-"},   {L"$SPX.X", L"$SPX.X"}, {L"GE", L"GE"},       {L"IBM", L"IBM"}};
    for (const auto& row : cases) {
        CRawQuoteTDAEquity item;
        item.key.text = row.key;
        item.NormalizeKey();
        EXPECT_EQ(item.key.text, CString(row.symbol)) << CString(row.key).ToUtf8();
    }
}

TEST(TdaEquityReader, FirstOccurrenceWinsAndNotFoundIsMarked) {
    const CRawQuoteTDAEquity item = ReadStreamer(R"({"key":"BRK/B","3":101.5,"3":7,"8":1200.9,"18":true,)"
                                                 R"("25":"Symbol not found","99":1})");
    EXPECT_EQ(item.key.text, CString(L"BRK.B"));
    EXPECT_DOUBLE_EQ(item.lastPrice.value, 101.5);
    EXPECT_DOUBLE_EQ(item.totalVolume.value, 1200) << "an integer member drops the fraction";
    EXPECT_TRUE(item.shortable.value);
    EXPECT_TRUE(item.notFound);

    CJsonDocument document;
    ASSERT_TRUE(document.Parse(R"({"symbol":"ibm","lastPrice":150.25,"exchange":"n"})"));
    CRawQuoteTDAEquity rest;
    rest.ReadQuoteObject(*document.GetRoot());
    EXPECT_EQ(rest.symbol.text, CString(L"IBM"));
    EXPECT_DOUBLE_EQ(rest.lastPrice.value, 150.25);
    EXPECT_EQ(rest.GetExchangeName(), CString(L"NYSE"));
}

TEST(TdaEquityReader, ExchangeCodesName) {
    const struct {
        const wchar_t* code;
        const wchar_t* name;
    } cases[] = {{L"q", L"NASDAQ"}, {L"Q", L"Q"}, {L"9", L"Pink Sheet"}, {L"z", L"??"}, {L"", L""}};
    for (const auto& row : cases) {
        CRawQuoteTDAEquity item;
        item.exchangeCode.text = row.code;
        EXPECT_EQ(item.GetExchangeName(), CString(row.name)) << CString(row.code).ToUtf8();
    }
}

TEST_F(TdaEquityQuoteTest, UpdateRoundsAndDerivesValues) {
    quote.SetValue(114, 100.0, *std::make_unique<bool>());
    const CRawQuoteTDAEquity item =
        ReadStreamer(R"({"key":"IBM","1":101.1,"2":101.3,"3":101.23456,"12":102,"13":99,"16":"q",)"
                     R"("51":1400000000000,"40":"2024-03-08 00:00:00.000"})");
    quote.UpdateFromTDAEquity(item);
    EXPECT_DOUBLE_EQ(quote.GetValue(100), 101.2346);
    EXPECT_NEAR(quote.GetValue(115), 1.2346, 1e-9) << "percent change from the previous close";
    EXPECT_EQ(quote.GetValue(106), 0) << "a stamp before mid-2017 is no trade time";
    EXPECT_EQ(quote.GetText(113), CString(L"NASDAQ"));
    EXPECT_NEAR(quote.GetValue(140), 0.2, 1e-9);
    EXPECT_NEAR(quote.GetValue(312), 101.2, 1e-9);
    EXPECT_DOUBLE_EQ(quote.GetValue(138), 3);
    EXPECT_DOUBLE_EQ(quote.GetValue(170), 45359) << "2024-03-08";
    EXPECT_EQ(quote.GetStatus(), 1);
}

TEST_F(TdaEquityQuoteTest, FilterKeepsTradeValuesOutsideTradingHours) {
    options.SetLongOption(198, 1);
    quote.UpdateFromTDAEquity(ReadStreamer(R"({"key":"IBM","3":100,"9":10,"29":1,"51":1710770400000})"));
    ASSERT_DOUBLE_EQ(quote.GetValue(100), 100) << "the first price is taken: the quote has none";
    // 2024-03-18 23:00 UTC: after the close.
    quote.UpdateFromTDAEquity(
        ReadStreamer(R"({"key":"IBM","1":99.5,"3":105,"9":500,"29":5,"51":1710802800000})"));
    EXPECT_DOUBLE_EQ(quote.GetValue(100), 100);
    EXPECT_DOUBLE_EQ(quote.GetValue(121), 10);
    EXPECT_DOUBLE_EQ(quote.GetValue(101), 1);
    EXPECT_NEAR(quote.GetValue(106), 1710770400000.0 / 86400000 + 25569, 1e-9);
    EXPECT_DOUBLE_EQ(quote.GetValue(107), 99.5) << "quotes still move";
}

TEST_F(TdaEquityQuoteTest, NotFoundBlocksTheQuote) {
    quote.UpdateFromTDAEquity(ReadStreamer(R"({"key":"IBM","25":"Symbol not found"})"));
    EXPECT_EQ(quote.GetStatus(), 2);
}

}  // namespace

namespace {

template <class Record>
Record ReadItem(const char* json, bool streamer = true) {
    CJsonDocument document;
    EXPECT_TRUE(document.Parse(json));
    Record item;
    if (streamer)
        item.ReadStreamerItem(*document.GetRoot());
    else
        item.ReadQuoteObject(*document.GetRoot());
    return item;
}

TEST_F(TdaEquityQuoteTest, OptionTakesItsExpiryFromTheSymbolAndItsTradeTimeFromDayAndSeconds) {
    CQuote2 option(nullptr, 9);
    option.SetSymbol(L"AAPL_011924C150");
    option.UpdateFromTDAOption(ReadItem<CRawQuoteTDAOption>(
        R"({"key":"AAPL_011924C150","1":"AAPL Jan 19 2024 150 Call","4":2.34567,"12":36000,"15":19740,)"
        R"("24":150,"31":5,"32":0.51234})"));
    EXPECT_DOUBLE_EQ(option.GetValue(156), 45310) << "19 January 2024";
    EXPECT_EQ(option.GetText(166), CString(L"OPTION"));
    EXPECT_DOUBLE_EQ(option.GetValue(100), 2.3457);
    EXPECT_NEAR(option.GetValue(106), 19740 + 25569 + 10.0 / 24, 1e-5) << "2024-01-17 10:00";
    EXPECT_DOUBLE_EQ(option.GetValue(141), 150);
    EXPECT_DOUBLE_EQ(option.GetValue(157), 5);
    EXPECT_DOUBLE_EQ(option.GetValue(204), 0.5123);

    const auto rest = ReadItem<CRawQuoteTDAOption>(
        R"({"symbol":"aapl_011924c150","tradeTimeInLong":1705676400000})", false);
    EXPECT_EQ(rest.symbol.text, CString(L"AAPL_011924C150"));
    EXPECT_TRUE(rest.tradeTimeMillis.present);
}

TEST_F(TdaEquityQuoteTest, FuturesAndForexReadTheirOwnFieldNumbers) {
    CQuote2 future(nullptr, 9);
    future.SetSymbol(L"/ES");
    future.UpdateFromTDAFuture(ReadItem<CRawQuoteTDAFuture>(
        R"({"key":"/ES","3":5123.25,"16":"E-mini S&P 500","21":"CME","23":2500000})"));
    EXPECT_DOUBLE_EQ(future.GetValue(100), 5123.25);
    EXPECT_EQ(future.GetText(166), CString(L"FUTURES"));
    EXPECT_EQ(future.GetText(113), CString(L"CME"));
    EXPECT_DOUBLE_EQ(future.GetValue(139), 2500000);

    CQuote2 forex(nullptr, 9);
    forex.SetSymbol(L"EUR/USD");
    forex.UpdateFromTDAForex(ReadItem<CRawQuoteTDAForex>(
        R"({"key":"EUR/USD","3":1.08765,"14":"Euro/USDollar Spot","23":99,"26":1.12,"27":1.04})"));
    EXPECT_DOUBLE_EQ(forex.GetValue(100), 1.0877);
    EXPECT_EQ(forex.GetText(166), CString(L"FOREX"));
    EXPECT_DOUBLE_EQ(forex.GetValue(111), 1.12);
    EXPECT_EQ(forex.GetValue(139), 0) << "forex has no open interest";

    // A streamer forex item is never marked not found; the REST object is.
    EXPECT_FALSE(ReadItem<CRawQuoteTDAForex>(R"({"key":"X/Y","14":"Symbol not found"})").notFound);
    EXPECT_TRUE(
        ReadItem<CRawQuoteTDAForex>(R"({"symbol":"X/Y","description":"Symbol not found"})", false).notFound);
}

}  // namespace
