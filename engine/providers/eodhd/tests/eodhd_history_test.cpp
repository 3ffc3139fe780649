// EODHD history downloads against a fake EODHD server: chunking of long spans, the adjustment
// modes, what each symbol class asks for, the day-close rule, the daily limit and the intraday
// quarters with their cache files.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/core/date_helpers.h"
#include "engine/core/status_logs.h"
#include "engine/fundamentals/eodhd_readers.h"
#include "engine/model/bars/tests/fake_historic_settings.h"
#include "engine/providers/eodhd/eodhd_historic_simple.h"
#include "engine/providers/eodhd/eodhd_request_catalog.h"
#include "engine/settings/global_options.h"
#include "engine/settings/network_options_bridge.h"
#include "platform/win/clock.h"
#include "tests/support/peers/fake_http_server.h"
#include "tests/support/test_home.h"

namespace {

using jov::test::HttpAnswer;

std::string ReadData(const std::string& name) {
    std::ifstream file(std::string(JOV_TEST_DATA_DIR) + "/eodhd/" + name);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// The from and to dates of a history request's target.
std::pair<std::string, std::string> RangeOf(const std::string& target) {
    auto value = [&](const std::string& name) {
        const size_t at = target.find("&" + name + "=");
        if (at == std::string::npos) return std::string();
        const size_t start = at + name.size() + 2;
        return target.substr(start, target.find('&', start) - start);
    };
    return {value("from"), value("to")};
}

std::string Iso(std::int32_t day) { return CString(FormatIsoDay(day)).ToUtf8(); }

class EodhdHistoryTest : public ::testing::Test {
  protected:
    EodhdHistoryTest() {
        options.Initialize();
        SetGlobalOptions(&options);
        ConnectNetworkLayerToOptions();
        const std::string url = server.BaseUrl() + "/";
        options.SetStringOption(904, CString(std::wstring(url.begin(), url.end()).c_str()));
        options.SetStringOption(260, L"key");
        folder = jov::test::TestHome() / "eodhd";
        options.SetStringOption(289, CString(folder.wstring().c_str()));
        // Wednesday 2024-04-03, 20:00 UTC.
        jov::Clock::SetFixed(std::chrono::sys_days(std::chrono::year(2024) / 4 / 3) + std::chrono::hours(20));
        ResetCatalog();
        server.SetFallback([](const jov::test::HttpRequestSeen&) { return HttpAnswer::Text(200, "[]"); });
    }
    ~EodhdHistoryTest() override {
        ResetCatalog();
        jov::Clock::ResetToReal();
        SetGlobalOptions(nullptr);
    }
    static void ResetCatalog() {
        CEODHDRequestCatalog& catalog = GetEODHDRequestCatalog();
        for (std::atomic<bool>* flag :
             {&catalog.DailyLimitReached, &catalog.IntradayRefused, &catalog.HistoricRefused,
              &catalog.ExtendedHistoricRefused, &catalog.FundamentalsRefused, &catalog.OptionsRefused,
              &catalog.DividendsRefused, &catalog.SplitsRefused, &catalog.ShortVolumeRefused,
              &catalog.MarketCapRefused, &catalog.BondSymbolsRefused})
            *flag = false;
    }
    // The paths of the requests after the first `skip`.
    std::vector<std::string> PathsAfter(size_t skip) const {
        std::vector<std::string> paths;
        const auto requests = server.Requests();
        for (size_t i = skip; i < requests.size(); ++i)
            paths.push_back(requests[i].target.substr(0, requests[i].target.find('?')));
        return paths;
    }
    static std::int32_t Today() { return static_cast<std::int32_t>(std::floor(GetLocalNow())); }

    jov::historic::test::FakeHistoricSettings historic;
    jov::test::FakeHttpServer server;
    CGlobalOptions options;
    std::filesystem::path folder;
};

TEST_F(EodhdHistoryTest, LongSpansComeInChunksWithTheBoundaryDayTwice) {
    server.Route("/api/technical/AAPL.US", HttpAnswer::Text(200, ReadData("technical_aapl_us.csv")));
    const std::int32_t last = Today();
    CEODHDHistoricSimple client;
    client.Open();
    ASSERT_TRUE(client.DownloadHistory(2, L"AAPL.US", last - 9000, last, 0));
    const auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 3u);
    const std::pair<std::string, std::string> expected[] = {{Iso(last - 9000), Iso(last - 5400)},
                                                            {Iso(last - 5400), Iso(last - 1800)},
                                                            {Iso(last - 1800), Iso(last)}};
    for (size_t i = 0; i < 3; ++i) EXPECT_EQ(RangeOf(requests[i].target), expected[i]) << requests[i].target;
    EXPECT_NE(requests[0].target.find("agg_period=w"), std::string::npos);
    // The technical API answers JSON unless CSV is asked for; the bars are read as CSV.
    for (const auto& request : requests) EXPECT_NE(request.target.find("&fmt=csv"), std::string::npos);

    // A request before the earliest day starts the minimum span before it.
    CEODHDHistoricSimple early;
    early.Open();
    early.DownloadHistory(3, L"AAPL.US", 100, 200, 0);
    ASSERT_EQ(server.Requests().size(), 4u);
    EXPECT_EQ(RangeOf(server.Requests()[3].target), std::make_pair(Iso(9495 - 1000), Iso(9495)));
}

TEST_F(EodhdHistoryTest, EmptyEarlyChunksDoNotHideALaterSymbolsBars) {
    // A symbol listed long after the request's first day: its first two chunks hold no line.
    const std::string empty = "Date,Open,High,Low,Close,Volume\n";
    server.RouteSequence("/api/technical/YOUNG.US",
                         {HttpAnswer::Text(200, empty), HttpAnswer::Text(200, empty),
                          HttpAnswer::Text(200, ReadData("technical_aapl_us.csv"))});
    CEODHDHistoricSimple client;
    client.Open();
    ASSERT_TRUE(client.DownloadHistory(3, L"YOUNG.US", Today() - 9000, Today(), 0));
    EXPECT_EQ(server.RequestCount(), 3u);
    EXPECT_FALSE(client.barSet->InvalidSymbol);
    EXPECT_GT(client.barSet->BarCount(), 0);

    // An empty last chunk is a symbol without data.
    server.Route("/api/technical/EMPTY.US", HttpAnswer::Text(200, empty));
    CEODHDHistoricSimple none;
    none.Open();
    none.DownloadHistory(3, L"EMPTY.US", Today() - 100, Today(), 0);
    EXPECT_TRUE(none.barSet->InvalidSymbol);
}

// An error page where the bars belong stores nothing: the download fails, to be asked again,
// and the symbol is not taken for one without data.
TEST_F(EodhdHistoryTest, AnErrorPageFailsTheDownload) {
    server.Route("/api/technical/AAPL.US",
                 HttpAnswer::Text(502, "<html><head><title>502 Bad Gateway</title></head></html>"));
    CEODHDHistoricSimple failed;
    failed.Open();
    EXPECT_FALSE(failed.DownloadHistory(3, L"AAPL.US", Today() - 100, Today(), 0));
    EXPECT_FALSE(failed.barSet->InvalidSymbol);
    EXPECT_EQ(failed.barSet->BarCount(), 0);
    server.Route("/api/technical/AAPL.US", HttpAnswer::Text(200, ReadData("technical_aapl_us.csv")));
    CEODHDHistoricSimple again;
    again.Open();
    EXPECT_TRUE(again.DownloadHistory(3, L"AAPL.US", Today() - 100, Today(), 0));
    EXPECT_GT(again.barSet->BarCount(), 0);
}

// A refused key's answer (401 and a JSON message) is no history of no bars: the download fails,
// to be asked again once a key is taken, and the log says why without the key.
TEST_F(EodhdHistoryTest, ARefusedKeyFailsTheDownloadAndIsTold) {
    server.Route("/api/technical/AAPL.US", HttpAnswer::Text(401, R"({"message":"Unauthenticated."})"));
    GetStatusLog(1031)->Clear();
    CEODHDHistoricSimple refused;
    refused.Open();
    EXPECT_FALSE(refused.DownloadHistory(3, L"AAPL.US", Today() - 100, Today(), 0));
    EXPECT_FALSE(refused.barSet->InvalidSymbol);
    EXPECT_EQ(refused.barSet->BarCount(), 0);
    CString log;
    GetStatusLog(1031)->GetText(log);
    EXPECT_GE(log.Find(L"Request failed (HTTP 401): the API key (setting 260) was not accepted"), 0)
        << log.ToUtf8();
    EXPECT_LT(log.Find(L"api_token"), 0) << "the key never reaches a log";
}

TEST_F(EodhdHistoryTest, AdjustmentModeThreeScalesByTheAdjustedClose) {
    options.SetLongOption(288, 3);
    server.Route("/api/eod/AAPL.US", HttpAnswer::Text(200, ReadData("eod_aapl_us.csv")));
    CEODHDHistoricSimple client;
    client.Open();
    ASSERT_TRUE(client.DownloadHistory(1, L"AAPL.US", Today() - 20, Today(), 0));
    ASSERT_EQ(client.barSet->BarCount(), 2);
    // 2024-03-26: close 100, adjusted close 50 (hand computation: factor 0.5).
    const CHistoricBar& scaled = *client.barSet->Bars().front();
    EXPECT_DOUBLE_EQ(scaled.open, 85.0);
    EXPECT_DOUBLE_EQ(scaled.high, 85.97);
    EXPECT_DOUBLE_EQ(scaled.low, 84.725);
    EXPECT_DOUBLE_EQ(scaled.close, 50.0);
    // 2024-03-27: both closes 173.31, nothing changes.
    const CHistoricBar& plain = *client.barSet->Bars().back();
    EXPECT_DOUBLE_EQ(plain.open, 170.41);
    EXPECT_DOUBLE_EQ(plain.close, 173.31);
}

TEST_F(EodhdHistoryTest, SymbolClassesDecideTheDailyExtras) {
    options.SetLongOption(291, 1);  // short interest
    const std::string eod = ReadData("technical_aapl_us.csv");
    struct Case {
        const wchar_t* symbol;
        std::vector<std::string> extras;
    };
    const Case cases[] = {
        {L"X.CC", {"/api/fundamentals/X.CC"}},
        {L"AAPL.US",
         {"/api/div/AAPL.US", "/api/splits/AAPL.US", "/api/fundamentals/AAPL.US", "/api/options/AAPL.US",
          "/api/shorts/AAPL.US"}},
        {L"VIX.INDX", {"/api/fundamentals/VIX.INDX", "/api/options/VIX.INDX", "/api/shorts/VIX.INDX"}},
        {L"FTSE.INDX", {"/api/fundamentals/FTSE.INDX"}},
        {L"GC.COMM", {}},
    };
    for (const Case& c : cases) {
        const size_t before = server.RequestCount();
        const std::string symbol = CString(c.symbol).ToUtf8();
        server.Route("/api/technical/" + symbol, HttpAnswer::Text(200, eod));
        server.Route("/api/eod/" + symbol, HttpAnswer::Text(200, eod));
        CEODHDHistoricSimple client;
        client.Open();
        client.DownloadHistory(1, c.symbol, Today() - 20, Today(), 0);
        std::vector<std::string> paths = PathsAfter(before + 1);
        EXPECT_EQ(paths, c.extras) << symbol;
    }
}

// EODHD answers a symbol it does not cover with 404 "Ticker Not Found."; a side download so
// answered leaves the daily bars the request brought, and says so once in the source's log.
TEST_F(EodhdHistoryTest, SideDownloadsOfAnUncoveredSymbolKeepTheBars) {
    server.Route("/api/technical/AAPL.US", HttpAnswer::Text(200, ReadData("technical_aapl_us.csv")));
    for (const char* path :
         {"/api/div/AAPL.US", "/api/splits/AAPL.US", "/api/fundamentals/AAPL.US", "/api/options/AAPL.US"})
        server.Route(path, HttpAnswer::Text(404, "Ticker Not Found."));
    GetStatusLog(1031)->Clear();
    CEODHDHistoricSimple client;
    client.Open();
    client.DownloadHistory(1, L"AAPL.US", Today() - 20, Today(), 0);
    EXPECT_FALSE(client.barSet->InvalidSymbol);
    EXPECT_EQ(client.barSet->BarCount(), 3);
    EXPECT_TRUE(client.barSet->eodhdExtras->splits.empty());
    CString log;
    GetStatusLog(1031)->GetText(log);
    for (const wchar_t* line :
         {L"AAPL.US Dividends: Symbol Not Found", L"AAPL.US Splits: Symbol Not Found",
          L"AAPL.US Fundamentals: Symbol Not Found", L"AAPL.US Options: Symbol Not Found"})
        EXPECT_NE(log.Find(line), -1) << CString(line).ToUtf8() << "\n" << log.ToUtf8();
    // Nothing of the refusals was kept as an answer.
    std::error_code ignored;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder, ignored))
        EXPECT_NE(entry.path().filename(), "EODHD_Splits_AAPL.US.csv");
}

TEST_F(EodhdHistoryTest, TodaysBarCountsFromHalfPastFourExchangeTime) {
    const std::string today = Iso(Today());
    const std::string answer = "Date,Open,High,Low,Close,Volume\n2024-04-02,1,2,0.5,1.5,100\n" + today +
                               ",1,2,0.5,1.75,100\n2099-01-01,1,2,0.5,9,100\n";
    server.Route("/api/technical/AAPL.US", HttpAnswer::Text(200, answer));
    jov::historic::SetHistoricSettings(&historic);
    for (const auto& [hour, minute, bars] : {std::tuple{16, 29, 1}, std::tuple{16, 30, 2}}) {
        historic.SetExchangeTimeOfDay(hour, minute);
        CEODHDHistoricSimple client;
        client.Open();
        client.DownloadHistory(1, L"AAPL.US", Today() - 20, Today(), 0);
        EXPECT_EQ(client.barSet->BarCount(), bars) << hour << ":" << minute;
    }
}

TEST_F(EodhdHistoryTest, TheDailyLimitStopsTheDownloadAtOnce) {
    server.Route("/api/technical/AAPL.US",
                 HttpAnswer::Text(200, "You exceeded your daily API requests limit"));
    CEODHDHistoricSimple client;
    client.Open();
    EXPECT_FALSE(client.DownloadHistory(1, L"AAPL.US", Today() - 9000, Today(), 0));
    EXPECT_EQ(server.RequestCount(), 1u) << "a refused chunk is not asked again";
    EXPECT_TRUE(GetEODHDRequestCatalog().DailyLimitReached.load());
    EXPECT_TRUE(client.barSet->LimitReached);
}

// The minute bars of a quarter come back from its cache file into the bar set, at their
// exchange time: 14:30 UTC on 2024-04-01 is 10:30 in New York.
TEST_F(EodhdHistoryTest, IntradayBarsAreReadBackFromTheQuarterFiles) {
    const std::string csv =
        "Timestamp,Gmtoffset,Datetime,Open,High,Low,Close,Volume\n"
        "1711981800,0,\"2024-04-01 14:30:00\",100,101,99,100.5,1000\n"
        "1711981860,0,\"2024-04-01 14:31:00\",100.5,102,100,101.5,2000\n";
    server.Route("/api/intraday/AAPL.US", HttpAnswer::Text(200, csv));
    CEODHDHistoricSimple client;
    client.Open();
    ASSERT_TRUE(client.DownloadHistory(7, L"AAPL.US", Today() - 10, Today(), Today() - 10));
    EXPECT_FALSE(client.barSet->InvalidSymbol);
    std::size_t bars = client.barSet->BarCount();
    for (const auto& series : client.barSet->DaySeries()) bars += series ? 1 : 0;
    EXPECT_GT(bars, 0u);
}

TEST_F(EodhdHistoryTest, IntradayQuartersStartByExchangeAndSkipErrorPages) {
    const std::string csv =
        "Timestamp,Gmtoffset,Datetime,Open,High,Low,Close,Volume\n"
        "1711963800,0,\"2024-04-01 09:30:00\",100,101,99,100.5,1000\n";
    server.Route("/api/intraday/VOD.LSE", HttpAnswer::Text(200, csv));
    CEODHDHistoricSimple client;
    client.Open();
    // A start in 2015 on the London exchange: its quarters begin at 2020 Q1.
    const std::int32_t start2015 = static_cast<std::int32_t>(ParseDateText(L"2015-06-15", L""));
    ASSERT_TRUE(client.DownloadHistory(7, L"VOD.LSE", start2015, Today(), start2015));
    const auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 18u) << "2020 Q1 to 2024 Q2";
    EXPECT_NE(requests[0].target.find("from=1577836800&"), std::string::npos) << requests[0].target;
    EXPECT_EQ(client.barSet->FetchCount, 18);

    // A 502 page for a quarter writes no cache file.
    server.Route("/api/intraday/BP.LSE",
                 HttpAnswer::Text(502, "<html><head><title>502 Bad Gateway</title></head></html>"));
    CEODHDHistoricSimple failing;
    failing.Open();
    failing.DownloadHistory(7, L"BP.LSE", Today() - 10, Today(), Today() - 10);
    EXPECT_EQ(failing.barSet->FetchCount, 0);
    bool written = false;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
        written = written || entry.path().filename().string().find("BP.LSE") != std::string::npos;
    EXPECT_FALSE(written);
}

}  // namespace
