// Yahoo chart answers read into bar sets.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "engine/core/status_logs.h"
#include "engine/model/bars/tests/fake_historic_settings.h"
#include "engine/providers/yahoo/yahoo_chart_answer.h"
#include "engine/providers/yahoo/yahoo_historic_simple.h"
#include "tests/support/peers/fake_http_server.h"

namespace {

CString StatusLogText(int id) {
    CString text;
    GetStatusLog(id)->GetText(text);
    return text;
}

std::string ReadTestFile(const std::string& name) {
    std::ifstream file(std::string(JOV_TEST_DATA_DIR) + "/" + name);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

TEST(YahooChartAnswerTest, FiveDailyBarsWithTheirSeriesAndNames) {
    jov::historic::test::FakeHistoricSettings settings;
    CYahooHistoricSimple client;
    client.ReadChartText(1, ReadTestFile("yahoo/chart_ibm_daily.json").c_str());
    ASSERT_NE(client.barSet, nullptr);
    const CHistoricBarSet& bars = *client.barSet;
    ASSERT_EQ(bars.BarCount(), 5);
    EXPECT_EQ(bars.FirstDay, 45348);  // 2024-02-26
    EXPECT_EQ(bars.LastDay, 45352);   // 2024-03-01
    const CHistoricBar& last = *bars.Bars().back();
    EXPECT_DOUBLE_EQ(last.close, 188.2);
    EXPECT_DOUBLE_EQ(last.open, 185.5);
    EXPECT_DOUBLE_EQ(last.high, 188.9);
    EXPECT_DOUBLE_EQ(last.low, 185.2);
    EXPECT_DOUBLE_EQ(last.volume, 5200000);
    EXPECT_DOUBLE_EQ(last.adjustedClose, 184.2);
    EXPECT_EQ(bars.longName, CString(L"International Business Machines Corporation"));
    EXPECT_EQ(bars.secondName, CString(L"NYQ"));
}

TEST(YahooChartAnswerTest, BarsWithoutVolumeAreDroppedWhenTheSettingAsks) {
    const char* answer = R"({"chart":{"result":[{"timestamp":[1709217000,1709303400],"indicators":{"quote":[)"
                         R"({"close":[185.0,188.2],"open":[185.9,185.5],"volume":[0,5200000]}]}}]}})";
    for (int setting : {0, 1}) {
        SCOPED_TRACE(setting);
        jov::historic::test::FakeHistoricSettings settings;
        settings.longs[244] = setting;
        CYahooHistoricSimple client;
        client.RequestHistory(1, L"IBM", 45351, 45352);  // not opened: no transfer, an empty set
        client.ReadChartText(1, answer);
        EXPECT_EQ(client.barSet->BarCount(), setting ? 1 : 2);
    }
}

// Bars no market can have made are refused, as a garbled answer is: they are not stored (what is
// stored for their days stays), the others are, and one line says how many and shows the first.
TEST(YahooChartAnswerTest, BarsThatCannotBeAreRefusedAndToldOnce) {
    const char* answer =
        R"({"chart":{"result":[{"timestamp":[1709130600,1709217000,1709303400],"indicators":{"quote":[)"
        R"({"close":[184.1,-198.25,1e308],"open":[184.0,185.9,185.5],"high":[185,186,189],)"
        R"("low":[183,185,185],"volume":[4000000,4100000,5200000]}]}}]}})";
    jov::historic::test::FakeHistoricSettings settings;
    CYahooHistoricSimple client;
    client.RequestHistory(1, L"IBM", 45349, 45352);  // not opened: no transfer, an empty set
    const CString before = StatusLogText(1001);
    EXPECT_TRUE(client.ReadChartText(1, answer));
    ASSERT_EQ(client.barSet->BarCount(), 1);
    EXPECT_DOUBLE_EQ(client.barSet->Bars().front()->close, 184.1);
    const CString told = StatusLogText(1001).Mid(before.GetLength());
    EXPECT_GE(told.Find(L"IBM: 2 bars refused, no possible value: close -198.25 on 2024-02-29"), 0)
        << told.ToUtf8();
    const std::wstring text = told.GetString();
    EXPECT_EQ(text.find(L"refused"), text.rfind(L"refused")) << "one line";
}

TEST(YahooChartAnswerTest, NotFoundErrorGivesAnEmptySetMarkedNotFound) {
    CYahooHistoricSimple client;
    client.ReadChartText(
        1, R"({"chart":{"result":null,"error":{"code":"Not Found","description":"No data found"}}})");
    ASSERT_NE(client.barSet, nullptr);
    EXPECT_EQ(client.barSet->BarCount(), 0);
    EXPECT_TRUE(client.barSet->InvalidSymbol);
}

// What an error page, a proxy, a cut transfer or a broken server sends is no history: the read
// says so, so that the retrieval fails and is asked for again instead of storing nothing.
TEST(YahooChartAnswerTest, AnAnswerThatIsNoChartIsNotRead) {
    const char* unreadable[] = {
        "<!DOCTYPE html><html><head><title>502 Bad Gateway</title></head></html>",
        R"({"chart":{"result":[{"timestamp":[1709217000,17093)",
        "\x8f\x01garbage\xff",
        R"({"finance":{"result":null,"error":{"code":"Internal"}}})",
        "",
    };
    for (const char* text : unreadable) {
        CYahooHistoricSimple client;
        EXPECT_FALSE(client.ReadChartText(1, text)) << text;
        EXPECT_EQ(client.barSet->BarCount(), 0);
    }
    CYahooHistoricSimple client;
    EXPECT_TRUE(client.ReadChartText(1, R"({"chart":{"result":[],"error":null}})"));
}

// Over the wire: a 404 that is no chart says the query host has no page of the symbol (no such
// symbol, not asked again at once), while a page of any other status that is no chart says
// nothing of the symbol and fails the retrieval, to be asked again.
TEST(YahooChartAnswerTest, A404ThatIsNoChartMarksTheSymbolNotFoundAnyOtherPageFailsTheRetrieval) {
    jov::historic::test::FakeHistoricSettings settings;
    jov::test::FakeHttpServer server;
    const struct {
        int status;
        const char* body;
        bool notFound;
    } cases[] = {{404, "Not Found", true},
                 {404, R"({"chart":{"result":null,"error":{"code":"Not Found","description":"x"}}})", true},
                 {200, "<!DOCTYPE html><html><body>Will be right back</body></html>", false},
                 {503, "<html><body>Service Unavailable</body></html>", false}};
    for (const auto& c : cases) {
        server.Route("/v8/finance/chart/IBM", jov::test::HttpAnswer::Text(c.status, c.body));
        CYahooHistoricSimple client;
        const std::string base = server.BaseUrl();
        ASSERT_TRUE(client.Open(L"HistoricYahoo", CString(std::wstring(base.begin(), base.end()).c_str()),
                                false, true));
        client.RequestHistory(1, L"IBM", 45351, 45352);
        ASSERT_NE(client.barSet, nullptr);
        EXPECT_EQ(client.barSet->InvalidSymbol, c.notFound) << c.status << " " << c.body;
        EXPECT_EQ(client.barSet->ConnectionFailed, !c.notFound) << c.status << " " << c.body;
    }
}

TEST(YahooChartAnswerTest, TimestampUnitsGiveTheSameDay) {
    const double seconds = 1709303400;  // 2024-03-01 14:30 UTC
    for (double scale : {1.0, 1e3, 1e6, 1e9})
        EXPECT_EQ(static_cast<int>(CYahooChartAnswer::DayOfTimestamp(seconds * scale)), 45352) << scale;
    EXPECT_EQ(CYahooChartAnswer::DayOfTimestamp(15000), 0.0);
}

}  // namespace
