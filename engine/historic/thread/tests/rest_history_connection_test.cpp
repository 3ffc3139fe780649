// The EODHD and FMP historical connections against fake HTTPS servers: a daily download lands in
// the retrieval, the store keeps it in a real historic database and answers its closes, the side
// documents are cached and the symbol reaches its updater's queue.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/historic/dbmanager/tests/manager_fixture.h"
#include "engine/historic/thread/data_connection.h"
#include "engine/historic/thread/data_connection_table.h"
#include "engine/historic/thread/msg_thread_base.h"
#include "engine/model/bars/historic_retrieval_info.h"
#include "engine/model/bars/tests/recording_updater_queue.h"
#include "engine/providers/registry.h"
#include "engine/settings/global_options.h"
#include "engine/settings/network_options_bridge.h"
#include "engine/settings/option_ids.h"
#include "platform/win/clock.h"
#include "tests/support/peers/fake_http_server.h"
#include "tests/support/peers/test_certificates.h"
#include "tests/support/test_home.h"

namespace {

using jov::test::FakeHttpServer;
using jov::test::HttpAnswer;

constexpr std::int32_t kClose = 10000;
constexpr std::int32_t k2024Mar28 = 45379;
constexpr std::int32_t kSplitFactor = 70101;
constexpr std::int32_t k2014Jun09 = 41799;
constexpr std::int32_t k2020Aug31 = 44074;

std::string ReadData(const std::string& name) {
    std::ifstream file(std::string(JOV_TEST_DATA_DIR) + "/" + name);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

std::string FirstLine(const std::filesystem::path& path) {
    std::ifstream file(path);
    std::string line;
    std::getline(file, line);
    return line;
}

class RestHistoryConnectionTest : public jov::historic::test::ManagerTest {
  protected:
    void SetUp() override {
        ManagerTest::SetUp();
        RegisterProviderSources();
        options_.Initialize();
        SetGlobalOptions(&options_);
        ConnectNetworkLayerToOptions();
        options_.SetStringOption(909, CString(jov::test::TestPki().caFile.wstring().c_str()));
        const std::string url = server_.BaseUrl() + "/";
        const CString base(std::wstring(url.begin(), url.end()).c_str());
        options_.SetStringOption(jov::options::ids::kEodhdApiHost, base);
        options_.SetStringOption(jov::options::ids::kFmpApiHost, base);
        options_.SetStringOption(260, L"eodhd-key");
        options_.SetStringOption(261, L"fmp-key");
        eodhdFolder_ = jov::test::TestHome() / "eodhd";
        fmpFolder_ = jov::test::TestHome() / "fmp";
        options_.SetStringOption(289, CString(eodhdFolder_.wstring().c_str()));
        options_.SetStringOption(314, CString(fmpFolder_.wstring().c_str()));
        // Monday 2024-04-01, 18:00 UTC: the answers' days lie in the last week.
        jov::Clock::SetFixed(std::chrono::sys_days(std::chrono::year(2024) / 4 / 1) + std::chrono::hours(18));
        SetUpdaterSymbolQueue(1031, &eodhdQueue_);
        SetUpdaterSymbolQueue(1037, &fmpQueue_);
    }
    void TearDown() override {
        SetUpdaterSymbolQueue(1031, nullptr);
        SetUpdaterSymbolQueue(1037, nullptr);
        SetGlobalOptions(nullptr);
        ManagerTest::TearDown();
    }

    // Runs the source's connection for a daily retrieval of the symbol on the message thread's
    // job and hands the bars to a historic database of the source.
    std::unique_ptr<CHistDBManager> RetrieveAndStore(std::int32_t source, const CString& symbol) {
        auto manager = MakeManager(source);
        manager->AnswerRequest(L'D', *Request(symbol, kClose, k2024Mar28));  // makes the symbol
        HistoricSymbolState state(L'D', symbol, source);
        state.barsRequested = -30;
        CMsgThreadBase thread;
        thread.StartRetrieval(source, &state);
        auto connection = CreateHistoricConnection(source, &thread);
        EXPECT_NE(connection, nullptr);
        if (!connection) return manager;
        EXPECT_TRUE(connection->RetrieveHistory());
        CHistoricRetrievalInfo& retrieval = *thread.GetRetrieval();
        EXPECT_NE(retrieval.barSet, nullptr);
        if (retrieval.barSet) {
            EXPECT_FALSE(retrieval.barSet->ConnectionFailed);

            EXPECT_TRUE(manager->ApplyRetrieval(retrieval.TakeBarSet()));
        }
        return manager;
    }

    FakeHttpServer server_{FakeHttpServer::Scheme::Https};
    CGlobalOptions options_;
    std::filesystem::path eodhdFolder_;
    std::filesystem::path fmpFolder_;
    CRecordingUpdaterQueue eodhdQueue_;
    CRecordingUpdaterQueue fmpQueue_;
};

TEST_F(RestHistoryConnectionTest, EODHDDailyHistoryIsStoredAndAnswered) {
    server_.Route("/api/technical/AAPL.US", HttpAnswer::Text(200, ReadData("eodhd/technical_aapl_us.csv")));
    server_.Route("/api/div/AAPL.US", HttpAnswer::Text(200, ReadData("eodhd/dividends_aapl.json")));
    server_.Route("/api/splits/AAPL.US", HttpAnswer::Text(200, ReadData("eodhd/splits_aapl_us.csv")));
    server_.Route("/api/fundamentals/AAPL.US",
                  HttpAnswer::Text(200, ReadData("eodhd/fundamentals_aapl.json")));
    server_.Route("/api/options/AAPL.US", HttpAnswer::Text(200, ReadData("eodhd/options_aapl.json")));

    auto manager = RetrieveAndStore(1031, L"AAPL.US");
    // The fake's close of 2024-03-28 (technical_aapl_us.csv).
    EXPECT_DOUBLE_EQ(AnswerNumber(*manager, L"AAPL.US", kClose, k2024Mar28), 171.48);
    // Every split of the answer is stored with its factor: the 4:1 split answers 4.
    EXPECT_DOUBLE_EQ(AnswerNumber(*manager, L"AAPL.US", kSplitFactor, k2020Aug31), 4.0);
    EXPECT_DOUBLE_EQ(AnswerNumber(*manager, L"AAPL.US", kSplitFactor, k2014Jun09), 7.0);

    const auto fundamentals = eodhdFolder_ / "US" / "Fundamentals" / "EODHD_Fundamentals_AAPL.US.json";
    ASSERT_TRUE(std::filesystem::exists(fundamentals)) << fundamentals;
    EXPECT_EQ(FirstLine(fundamentals).rfind("JOV    20", 0), 0u) << FirstLine(fundamentals);
    ASSERT_EQ(eodhdQueue_.symbols.size(), 1u);
    EXPECT_EQ(eodhdQueue_.symbols[0], CString(L"AAPL.US"));
    for (const auto& request : server_.Requests())
        EXPECT_NE(request.target.find("api_token=eodhd-key"), std::string::npos) << request.target;
}

TEST_F(RestHistoryConnectionTest, FMPDailyHistoryIsStoredAndAnswered) {
    options_.SetLongOption(349, 1);  // quarterly balance sheets
    server_.Route("/api/v3/historical-price-full/AAPL",
                  HttpAnswer::Text(200, ReadData("fmp/historical_price_full_aapl.csv")));
    server_.Route("/api/v3/historical-price-full/stock_dividend/AAPL",
                  HttpAnswer::Text(200, ReadData("fmp/dividends_aapl.json")));
    server_.Route("/api/v3/balance-sheet-statement/AAPL",
                  HttpAnswer::Text(200, ReadData("fmp/balance_sheet_quarter_aapl.json")));
    server_.SetFallback([](const jov::test::HttpRequestSeen&) { return HttpAnswer::Text(200, "[]"); });

    auto manager = RetrieveAndStore(1037, L"AAPL");
    // The fake's close of 2024-03-28 (historical_price_full_aapl.csv).
    EXPECT_DOUBLE_EQ(AnswerNumber(*manager, L"AAPL", kClose, k2024Mar28), 171.5);

    bool balanceSheet = false;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(fmpFolder_))
        balanceSheet = balanceSheet || entry.path().filename() == "FMP_BalanceSheetQ_AAPL.json";
    EXPECT_TRUE(balanceSheet);
    ASSERT_EQ(fmpQueue_.symbols.size(), 1u);
    EXPECT_EQ(fmpQueue_.symbols[0], CString(L"AAPL"));
}

// A daily retrieval whose bars are all stored: FMP still fetches the symbol's fundamentals that
// are wanted (no end-of-day request is sent), EODHD sends nothing.
TEST_F(RestHistoryConnectionTest, WithNoBarMissingFMPFetchesTheWantedFundamentalsAndEODHDNothing) {
    options_.SetLongOption(362, 1);  // quarterly ratios
    server_.SetFallback([](const jov::test::HttpRequestSeen&) { return HttpAnswer::Text(200, "[]"); });
    for (const std::int32_t source : {1031, 1037}) {
        SCOPED_TRACE(source);
        const std::size_t before = server_.RequestCount();
        HistoricSymbolState state(L'D', source == 1031 ? L"AAPL.US" : L"AAPL", source);
        state.firstStoredDate = k2024Mar28 - 30;
        state.lastStoredDate = k2024Mar28;
        state.latestRequestedDate = k2024Mar28;
        state.earliestRequestedDate = k2024Mar28 - 10;
        state.storedBarCount = 20;
        state.barsRequested = -5;
        CMsgThreadBase thread;
        thread.StartRetrieval(source, &state);
        auto connection = CreateHistoricConnection(source, &thread);
        ASSERT_NE(connection, nullptr);
        EXPECT_TRUE(connection->RetrieveHistory());
        ASSERT_NE(thread.GetRetrieval()->barSet, nullptr);
        EXPECT_EQ(thread.GetRetrieval()->barSet->BarCount(), 0);
        std::vector<std::string> targets;
        const auto requests = server_.Requests();
        for (std::size_t i = before; i < requests.size(); ++i) targets.push_back(requests[i].Path());
        if (source == 1031) {
            EXPECT_TRUE(targets.empty()) << targets.front();
        } else {
            EXPECT_NE(std::find(targets.begin(), targets.end(), "/api/v3/ratios/AAPL"), targets.end());
            EXPECT_EQ(std::find(targets.begin(), targets.end(), "/api/v3/historical-price-full/AAPL"),
                      targets.end());
        }
    }
}

}  // namespace
