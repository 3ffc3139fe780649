// FMP answer classes, quote items and the API-call meter.

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "engine/core/json_document.h"
#include "engine/core/status_logs.h"
#include "engine/providers/fmp/fmp_answer_class.h"
#include "engine/providers/fmp/fmp_quote_items.h"
#include "engine/providers/fmp/fmp_request_catalog.h"
#include "platform/win/clock.h"

namespace {

using namespace std::chrono_literals;

CString Log(int id) {
    CString text;
    GetStatusLog(id)->GetText(text);
    return text;
}

std::string Padded(std::string text, size_t length) {
    text.resize(length, ' ');
    return text;
}

TEST(FMPAnswerClass, ClassesInTheirOrder) {
    const std::string limit = "{\"Error Message\": \"Limit Reach . Please upgrade your plan\"}";
    struct Case {
        std::string answer;
        int expected;
    } const cases[] = {
        {"", kFMPAnswerEmpty},
        {Padded(limit, 600), kFMPAnswerUsable},  // length decides first
        {"{\"Error Message\": \"This endpoint is not available under your current subscription\"}",
         kFMPAnswerNotInSubscription},
        {limit, kFMPAnswerLimit},
        {"<html><title>502 Bad Gateway</title></html>", kFMPAnswerRefused},
        {"<!DOCTYPE HTML><p>x</p>", kFMPAnswerRefused},
        {"[]", kFMPAnswerUsable},
        {"{ \"Error Message\" : \"Symbol not found\" }", kFMPAnswerSymbolNotFound},
        {"<h1>Request-URI Too Large</h1>", kFMPAnswerUriTooLarge},
        {"0123456789", kFMPAnswerUsable},  // too short for the error-message test
        {Padded("{\"Error Message\": \"Limit Reach. This is a bulk endpoint that provides\"}", 400),
         kFMPAnswerBulkEndpoint},
        {Padded("{\"Error Message\": \"This endpoint has a refresh time of 1 hour\"}", 400),
         kFMPAnswerBulkEndpoint},
        {Padded("{\"Error Message\": \"Something else\"}", 400), kFMPAnswerUsable},
        {"[{\"symbol\":\"AAPL\",\"price\":190.1}]", kFMPAnswerUsable},
    };
    for (const Case& c : cases) EXPECT_EQ(c.expected, ClassifyFMPAnswer(c.answer, nullptr)) << c.answer;
    EXPECT_EQ(1, GetFMPRequestCatalog().ExceedCount());
}

TEST(FMPAnswerClass, RefusalsAreLogged) {
    EXPECT_EQ(kFMPAnswerRefused, ClassifyFMPAnswer("Forbidden", nullptr));
    EXPECT_GE(Log(18).Find(L"Calendar Data Feed: No Access"), 0);
    EXPECT_EQ(
        kFMPAnswerLegacyEndpoint,
        ClassifyFMPAnswer("{\"Error Message\": \"Legacy Endpoint : Due to Legacy endpoints being no longer "
                          "supported\"}",
                          nullptr));
    EXPECT_GE(Log(18).Find(L"Legacy Endpoint error recieved."), 0);
}

TEST(RawQuoteFMP, ReadsTheQuoteItem) {
    // Shape of FMP's "api/v3/quote" item as its documentation publishes it.
    CJsonDocument document;
    ASSERT_TRUE(document.Parse(
        R"({"symbol":"AAPL","name":"Apple Inc.","price":190.1,"changesPercentage":0.582,"change":1.1,)"
        R"("dayLow":188.75,"dayHigh":191.25,"yearHigh":199.62,"yearLow":164.08,"marketCap":2950000000000,)"
        R"("volume":51234567,"avgVolume":50000000,"exchange":"NASDAQ","open":189.5,"previousClose":189,)"
        R"("eps":6.13,"pe":31.01,"earningsAnnouncement":"2024-01-25T21:30:00.000+0000",)"
        R"("sharesOutstanding":15550061000,"timestamp":1700000000,"price":1})"));
    CJsonItem item(document.GetRoot()->value);
    const CFMPData_Quote quote(item);
    EXPECT_EQ(CString(L"AAPL"), quote.symbol.value);
    EXPECT_DOUBLE_EQ(190.1, quote.price.value);  // the first occurrence
    EXPECT_DOUBLE_EQ(2950000000000, quote.marketCap.value);
    EXPECT_EQ(CString(L"NASDAQ"), quote.exchange.value);
    // 2024-01-25 21:30:00 as an OLE date.
    EXPECT_EQ(CString(L"2024-01-25T21:30:00.000+0000"), quote.earningsAnnouncement.value);
    EXPECT_NEAR(45316 + 21.5 / 24, quote.earningsAnnouncementTime, 1e-6);
    EXPECT_DOUBLE_EQ(1700000000, quote.timestamp.value);
    EXPECT_NEAR(jov::OleDateFromSystemTime(jov::ToLocalSystemTime(
                    std::chrono::system_clock::time_point(std::chrono::seconds(1700000000)))),
                quote.quoteTime, 1e-9);
    EXPECT_FALSE(quote.priceAvg50.present);
}

TEST(RawQuoteFMP, QuoteTimesAreZeroForShortAnnouncementsAndNoTimestamp) {
    CJsonDocument document;
    ASSERT_TRUE(
        document.Parse(R"({"symbol":"AAPL","earningsAnnouncement":"2024-01-25T21:30:00Z","timestamp":0})"));
    CJsonItem item(document.GetRoot()->value);
    const CFMPData_Quote quote(item);
    EXPECT_EQ(0.0, quote.earningsAnnouncementTime) << "20 characters are no date and time";
    EXPECT_EQ(0.0, quote.quoteTime);
    EXPECT_FALSE(quote.timestamp.unreadable);
}

TEST(RawQuoteFMP, RealTimePriceItem) {
    CJsonDocument document;
    ASSERT_TRUE(
        document.Parse(R"({"symbol":"AAPL","bidSize":3,"askSize":5,"bidPrice":190,"askPrice":190.2})"));
    CJsonItem item(document.GetRoot()->value);
    const CFMPData_RealTimePrice row(item);
    EXPECT_EQ(CString(L"AAPL"), row.symbol.value);
    EXPECT_DOUBLE_EQ(190.2, row.askPrice.value);
    EXPECT_TRUE(row.bidSize.present);
    EXPECT_FALSE(row.fmpLast.present);
    EXPECT_EQ(row.lastSaleOleTime, 0);
}

TEST(RawQuoteFMP, RealTimePriceTimesAndNullMarks) {
    CJsonDocument document;
    // 14 November 2023 22:13:20 UTC, in milliseconds and in seconds.
    ASSERT_TRUE(document.Parse(
        R"({"symbol":"AAPL","lastSaleTime":1700000000000,"lastUpdated":1700000000,"fmpLast":null})"));
    CJsonItem item(document.GetRoot()->value);
    const CFMPData_RealTimePrice row(item);
    EXPECT_NEAR(row.lastSaleOleTime, 45244.9259, 1e-4);
    EXPECT_DOUBLE_EQ(row.lastSaleOleTime, row.lastUpdatedOleTime);
    EXPECT_TRUE(row.fmpLast.present && row.fmpLast.isNull);
    EXPECT_FALSE(row.symbol.isNull);
}

TEST(FMPRequestCatalog, CallsAreReportedEveryHundred) {
    jov::Clock::SetFixed(jov::Clock::UtcNow());
    CFMPRequestCatalog catalog;
    for (int i = 0; i < 99; ++i) catalog.CountApiCall();
    EXPECT_LT(Log(18).Find(L"Total Api calls"), 0);
    catalog.CountApiCall();
    EXPECT_GE(Log(18).Find(L"Total Api calls: 100 (minute: 100) (Exceed Count: 0)"), 0);
    for (int i = 0; i < 100; ++i) catalog.CountApiCall();
    EXPECT_GE(Log(18).Find(L"Total Api calls: 200"), 0);
}

TEST(FMPRequestCatalog, OneLimitEventPerMinuteWindow) {
    jov::Clock::SetFixed(jov::Clock::UtcNow());
    CFMPRequestCatalog catalog;
    catalog.CountApiCall();
    catalog.NoteLimitReached();
    catalog.NoteLimitReached();
    EXPECT_EQ(1, catalog.ExceedCount());
    EXPECT_GE(Log(1037).Find(L"Limit Reach detected. FMP processsing paused."), 0);
    jov::Clock::Advance(30s);
    catalog.CountApiCall();  // still the same window
    catalog.NoteLimitReached();
    EXPECT_EQ(1, catalog.ExceedCount());
    jov::Clock::Advance(61s);
    catalog.CountApiCall();  // a new window
    EXPECT_DOUBLE_EQ(1, catalog.CallsThisMinute());
    catalog.NoteLimitReached();
    EXPECT_EQ(2, catalog.ExceedCount());
}

// A wall clock set back (a wrong time corrected) neither ends the minute's window nor holds it
// until the clock catches up again: the window ends a minute after it began.
TEST(FMPRequestCatalog, AClockSetBackLeavesTheMinuteWindowItsMinute) {
    const auto now = jov::Clock::UtcNow();
    jov::Clock::SetFixed(now + 24h);
    CFMPRequestCatalog catalog;
    catalog.CountApiCall();
    catalog.NoteLimitReached();
    EXPECT_EQ(1, catalog.ExceedCount());
    jov::Clock::SetFixed(now);
    catalog.CountApiCall();
    EXPECT_DOUBLE_EQ(2, catalog.CallsThisMinute()) << "the same window";
    catalog.NoteLimitReached();
    EXPECT_EQ(1, catalog.ExceedCount());
    jov::Clock::Advance(61s);
    catalog.CountApiCall();
    EXPECT_DOUBLE_EQ(1, catalog.CallsThisMinute()) << "a new window a minute later";
    catalog.NoteLimitReached();
    EXPECT_EQ(2, catalog.ExceedCount());
}

TEST(FMPRequestCatalog, RepeatedLimitEventsLowerTheThreadCount) {
    jov::Clock::SetFixed(jov::Clock::UtcNow());
    CFMPRequestCatalog catalog;
    catalog.SetThreadCount(10);
    auto event = [&] {
        jov::Clock::Advance(61s);
        catalog.CountApiCall();
        catalog.NoteLimitReached();
    };
    for (int i = 0; i < 10; ++i) event();
    EXPECT_EQ(10, catalog.ThreadCount());
    event();
    EXPECT_EQ(9, catalog.ThreadCount());
    event();
    EXPECT_GE(Log(18).Find(L"(Exceed Count: 11x)"), 0);
    catalog.SetThreadCount(2);
    for (int i = 0; i < 12; ++i) event();
    EXPECT_EQ(2, catalog.ThreadCount());
}

}  // namespace
