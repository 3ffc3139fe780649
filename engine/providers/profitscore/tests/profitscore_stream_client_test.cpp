// The ProfitScore stream client against a fake ProfitScore server: the request forms, the
// points that become bars, the stream's description and the answers that mark the symbol.

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "engine/core/date_helpers.h"
#include "engine/core/status_logs.h"
#include "engine/providers/profitscore/profitscore_stream_client.h"
#include "engine/settings/global_options.h"
#include "platform/win/clock.h"
#include "tests/support/peers/fake_http_server.h"

namespace {

using jov::test::FakeHttpServer;
using jov::test::HttpAnswer;

constexpr const char* kKey = "PsKeyForTests0123456789abcdefABCD";
constexpr const char* kPath = "/api/v1/streams/";

CString Wide(const std::string& text) { return CString(std::wstring(text.begin(), text.end()).c_str()); }

std::string Stream(const std::string& points, const std::string& extra = "") {
    return R"({"metadata":{"tab_to_streams":[{"name":"Tab A","id":[7,9]}],"other":1},"data":[{"id":42,)"
           R"("metadata":{"name":"IBM","namespace":"HAVER_INTDAILY","title":"Int'l Business","imputed":true,)"
           R"("fields":["close","volume"]},"data":[)" +
           points + "]}]" + extra + "}";
}

std::string Point(const std::string& date, double value) {
    return R"({"date":")" + date + R"(","val":)" + std::to_string(value) + R"(,"ignored":1})";
}

class ProfitScoreClientTest : public ::testing::Test {
  protected:
    ProfitScoreClientTest() {
        options.Initialize();
        SetGlobalOptions(&options);
        GetStatusLog(1030)->Clear();
    }
    ~ProfitScoreClientTest() override {
        jov::Clock::ResetToReal();
        SetGlobalOptions(nullptr);
    }

    // One fetch; its result, with the client's bar set taken into `bars`.
    bool Fetch(int kind, const wchar_t* symbol, std::int32_t first, std::int32_t last = 46000) {
        CMedTechAnalytics client;
        EXPECT_TRUE(client.Open(Wide(server.BaseUrl()), Wide(kKey)));
        const bool result = client.RequestStream(kind, symbol, first, last);
        bars = std::move(client.barSet);
        return result;
    }
    std::string Log() const {
        CString text;
        GetStatusLog(1030)->GetText(text);
        return text.ToUtf8();
    }

    FakeHttpServer server;
    CGlobalOptions options;
    std::unique_ptr<CHistoricBarSet> bars;
};

TEST_F(ProfitScoreClientTest, RequestFormsByIdAndByNameWithEncodedValues) {
    server.Route(kPath, HttpAnswer::Text(200, Stream("")));
    const struct {
        int kind;
        const wchar_t* symbol;
        std::int32_t first;
        const char* target;
    } cases[] = {
        {1, L"12345", 45000, "/api/v1/streams/?id=12345&since=2023-03-15&autolag=true"},
        {1, L"IBM", 45000, "/api/v1/streams/?name=IBM%40HAVER_INTDAILY&since=2023-03-15&autolag=true"},
        {2, L"IBM", 45000, "/api/v1/streams/?name=IBM%40HAVER_INTWKLY&since=2023-03-15&autolag=true"},
        {1, L"IBM", 0, "/api/v1/streams/?name=IBM%40HAVER_INTDAILY&since=1970-01-02&autolag=true"},
        {1, L"A&B=C #", 45000,
         "/api/v1/streams/?name=A%26B%3DC%20%23%40HAVER_INTDAILY&since=2023-03-15&autolag=true"},
    };
    for (const auto& row : cases) {
        const size_t before = server.RequestCount();
        EXPECT_TRUE(Fetch(row.kind, row.symbol, row.first));
        ASSERT_EQ(before + 1, server.RequestCount());
        const auto seen = server.Requests().back();
        EXPECT_EQ(row.target, seen.target);
        EXPECT_EQ(std::string("PSKey: ") + kKey, seen.Header("Authorization"));
        EXPECT_EQ("application/json", seen.Header("Content-Type"));
        EXPECT_EQ(std::max(row.first, 25570), bars->RequestedStart);
    }
    EXPECT_EQ(std::string::npos, Log().find(kKey));
}

TEST_F(ProfitScoreClientTest, PointsBecomeBarsAndTheStreamDescribesItself) {
    server.Route(kPath,
                 HttpAnswer::Text(200, Stream(Point("2024-03-04", 10.5) + "," + Point("2024-03-05", 11.25))));
    ASSERT_TRUE(Fetch(1, L"IBM", 45000));
    ASSERT_EQ(2, bars->BarCount());
    const CHistoricBar& first = *bars->Bars().front();
    EXPECT_EQ(static_cast<std::int32_t>(ParseDateText(L"2024-03-04", L"")), first.day);
    EXPECT_DOUBLE_EQ(10.5, first.open);
    EXPECT_DOUBLE_EQ(10.5, first.high);
    EXPECT_DOUBLE_EQ(10.5, first.low);
    EXPECT_DOUBLE_EQ(10.5, first.close);
    EXPECT_DOUBLE_EQ(11.25, bars->Bars().back()->close);
    EXPECT_FALSE(bars->InvalidSymbol);
    EXPECT_EQ(1030, bars->sourceId);
    ASSERT_TRUE(bars->profitScoreInfo);
    const CProfitScoreStreamInfo& info = *bars->profitScoreInfo;
    EXPECT_EQ(42, info.streamId);
    EXPECT_EQ(CString(L"Tab A"), info.tabStreamName);
    EXPECT_EQ(9, info.tabStreamId);
    EXPECT_TRUE(info.imputed);
    EXPECT_EQ(CString(L"close,volume"), info.fields);
    EXPECT_EQ(CString(L"HAVER_INTDAILY"), info.streamNamespace);
}

TEST_F(ProfitScoreClientTest, TabStreamsNotFirstAndImputedAsTextAreNotRead) {
    server.Route(kPath, HttpAnswer::Text(200, R"({"metadata":{"x":1,"tab_to_streams":[{"name":"T"}]},)"
                                              R"("data":[{"metadata":{"imputed":"true"},"data":[]}]})"));
    ASSERT_TRUE(Fetch(1, L"IBM", 45000));
    ASSERT_TRUE(bars->profitScoreInfo);
    EXPECT_TRUE(bars->profitScoreInfo->tabStreamName.IsEmpty());
    EXPECT_FALSE(bars->profitScoreInfo->imputed);
    EXPECT_TRUE(bars->InvalidSymbol) << "no points: nothing for the symbol";
}

TEST_F(ProfitScoreClientTest, AnswersThatMarkTheSymbolOrFail) {
    server.Route(
        kPath, HttpAnswer::Text(200, Stream(Point("2024-03-04", 1), R"(,"message":"[BadRequest] unknown")")));
    EXPECT_TRUE(Fetch(1, L"IBM", 45000));
    EXPECT_EQ(1, bars->BarCount());
    EXPECT_TRUE(bars->InvalidSymbol) << "[BadRequest] marks the symbol even with bars";

    server.Route(kPath, HttpAnswer::Text(200, ""));
    EXPECT_TRUE(Fetch(1, L"IBM", 45000));
    EXPECT_TRUE(bars->InvalidSymbol);
    EXPECT_NE(std::string::npos, Log().find("Symbol Not Found"));

    server.Route(kPath, HttpAnswer::Text(200, "{not json"));
    EXPECT_FALSE(Fetch(1, L"IBM", 45000));
    EXPECT_NE(std::string::npos, Log().find("Data Error"));
}

// A refusal fails the fetch, so that the symbol is asked again, and is told; it marks no symbol.
TEST_F(ProfitScoreClientTest, ARefusalFailsTheFetchAndMarksNoSymbol) {
    struct Case {
        int status;
        std::string body;
        std::string told;
    };
    const Case cases[] = {
        {503, R"({"detail":"Service temporarily unavailable"})", "Request failed (HTTP 503)"},
        {503, "", "Request failed (HTTP 503)"},
        {429, R"({"detail":"Too many requests"})", "Request failed (HTTP 429)"},
        {401, R"({"detail":"Invalid API key."})", "Request failed (HTTP 401): the API key (setting 942)"},
    };
    for (const Case& c : cases) {
        GetStatusLog(1030)->Clear();
        server.Route(kPath, HttpAnswer::Text(c.status, c.body, {{"Content-Type", "application/json"}}));
        EXPECT_FALSE(Fetch(1, L"IBM", 45000)) << c.status;
        ASSERT_NE(bars, nullptr);
        EXPECT_FALSE(bars->InvalidSymbol) << c.status;
        EXPECT_NE(std::string::npos, Log().find(c.told)) << Log();
        EXPECT_EQ(std::string::npos, Log().find("Symbol Not Found")) << Log();
        EXPECT_EQ(std::string::npos, Log().find(kKey));
    }
}

TEST_F(ProfitScoreClientTest, UnreachableServiceIsAFailureNotAnUnknownSymbol) {
    CMedTechAnalytics client;
    ASSERT_TRUE(client.Open(L"http://127.0.0.1:1", Wide(kKey)));
    EXPECT_FALSE(client.RequestStream(1, L"IBM", 45000, 46000));
    EXPECT_EQ(std::string::npos, Log().find("Symbol Not Found"));
    EXPECT_FALSE(Log().empty()) << "the transport error is logged";
}

TEST_F(ProfitScoreClientTest, TodayCountsFromHalfPastFourAndWeeklyPointsMoveToMonday) {
    // Wednesday 13 March 2024; the market time service has not run, so local time is New York's.
    const auto at = [](int hour, int minute) {
        const jov::Clock::time_point wall{std::chrono::sys_days(std::chrono::year{2024} / 3 / 13) +
                                          std::chrono::hours(hour) + std::chrono::minutes(minute)};
        // The instant whose local wall time reads so (the zone's offset taken at that moment).
        const auto offset = jov::ToLocalTime(wall).time_since_epoch() - wall.time_since_epoch();
        return wall - offset;
    };
    const std::string points =
        Point("2024-03-12", 1) + "," + Point("2024-03-13", 2) + "," + Point("2024-03-14", 3);
    server.Route(kPath, HttpAnswer::Text(200, Stream(points)));
    jov::Clock::SetFixed(at(16, 29));
    ASSERT_TRUE(Fetch(1, L"IBM", 45000));
    EXPECT_EQ(1, bars->BarCount()) << "today before 16:30 and tomorrow are not kept";

    jov::Clock::SetFixed(at(16, 30));
    ASSERT_TRUE(Fetch(1, L"IBM", 45000));
    EXPECT_EQ(2, bars->BarCount());

    jov::Clock::ResetToReal();
    server.Route(kPath, HttpAnswer::Text(200, Stream(Point("2024-03-13", 5))));
    ASSERT_TRUE(Fetch(2, L"IBM", 45000));
    ASSERT_EQ(1, bars->BarCount());
    EXPECT_EQ(static_cast<std::int32_t>(ParseDateText(L"2024-03-11", L"")), bars->Bars().front()->day);
}

// Monthly bars come from the daily stream: each month's points make one bar, opened by its first
// value and closed by its last, with the highest and lowest between.
TEST_F(ProfitScoreClientTest, AMonthsDailyPointsMakeOneBarClosedByItsLastValue) {
    const std::string points = Point("2024-01-30", 7) + "," + Point("2024-01-31", 8) + "," +
                               Point("2024-02-01", 10) + "," + Point("2024-02-02", 14) + "," +
                               Point("2024-02-05", 9) + "," + Point("2024-02-06", 12);
    server.Route(kPath, HttpAnswer::Text(200, Stream(points)));
    ASSERT_TRUE(Fetch(3, L"IBM", 45000));
    ASSERT_EQ(2, bars->BarCount());
    const CHistoricBar& january = *bars->Bars().front();
    const CHistoricBar& february = *bars->Bars().back();
    EXPECT_EQ(static_cast<std::int32_t>(ParseDateText(L"2024-01-01", L"")), january.day);
    EXPECT_DOUBLE_EQ(january.close, 8);
    EXPECT_EQ(static_cast<std::int32_t>(ParseDateText(L"2024-02-01", L"")), february.day);
    EXPECT_DOUBLE_EQ(february.open, 10);
    EXPECT_DOUBLE_EQ(february.high, 14);
    EXPECT_DOUBLE_EQ(february.low, 9);
    EXPECT_DOUBLE_EQ(february.close, 12);
}

}  // namespace
