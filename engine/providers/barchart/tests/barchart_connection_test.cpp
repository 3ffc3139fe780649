// The BARCHART historical connection against a fake Tiingo server (its bars come from Tiingo's
// history client): a download lands in the retrieval, and the sets the connection leaves
// itself carry the ids its store expects, 1025 when nothing is missing and 1001 after a failed
// download or a retrieval that got nowhere.

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "engine/historic/thread/data_connection_table.h"
#include "engine/historic/thread/msg_thread_base.h"
#include "engine/historic/thread/tests/window_notices.h"
#include "engine/model/bars/historic_retrieval_info.h"
#include "engine/model/bars/tests/fake_historic_settings.h"
#include "engine/model/bars/tests/stored_symbol_state.h"
#include "engine/providers/barchart/threads/barchart_sources.h"
#include "engine/providers/barchart/threads/data_connection_barchart.h"
#include "engine/providers/tiingo/tiingo_ticker_directory.h"
#include "engine/settings/global_options.h"
#include "engine/settings/network_options_bridge.h"
#include "engine/settings/option_ids.h"
#include "platform/win/window.h"
#include "tests/support/peers/fake_http_server.h"

namespace {

using jov::test::HttpAnswer;

constexpr std::int32_t kBarChart = 1029;
constexpr std::int32_t kTiingoToken = 203;

std::string ReadTiingoFile(const std::string& name) {
    std::ifstream file(std::string(JOV_TEST_DATA_DIR) + "/tiingo/" + name);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

class BarChartConnectionTest : public ::testing::Test {
  protected:
    BarChartConnectionTest() {
        options_.Initialize();
        SetGlobalOptions(&options_);
        ConnectNetworkLayerToOptions();
        RegisterBarChartSources();
        const std::string url = server_.BaseUrl();
        options_.SetStringOption(jov::options::ids::kTiingoApiHost,
                                 CString(std::wstring(url.begin(), url.end()).c_str()));
        options_.SetStringOption(kTiingoToken, L"barchart-road-key");
        GetTiingoTickerDirectory().Clear();
        server_.Route("/tiingo/crypto", HttpAnswer::Text(200, "[]"));
        server_.Route("/tiingo/daily/SPY", HttpAnswer::Text(200, ReadTiingoFile("spy_meta.json")));
        server_.Route("/tiingo/daily/SPY/prices",
                      HttpAnswer::Text(200, ReadTiingoFile("spy_prices_daily.csv")));
        EXPECT_TRUE(window_.Create(L"notify"));
        thread_.SetUp(1, L"Test Pool", window_);
        missing_.barsRequested = -30;
    }
    ~BarChartConnectionTest() override {
        GetTiingoTickerDirectory().Clear();
        SetGlobalOptions(nullptr);
    }

    bool Retrieve(const HistoricSymbolState& state) {
        thread_.StartRetrieval(kBarChart, &state);
        std::unique_ptr<CDataConnection> connection = CreateHistoricConnection(kBarChart, &thread_);
        EXPECT_NE(dynamic_cast<CDataConnectionBarChartHistoric*>(connection.get()), nullptr);
        return connection && connection->RetrieveHistory();
    }
    CHistoricRetrievalInfo& Retrieval() { return *thread_.GetRetrieval(); }
    std::vector<LPARAM> TrayNotices() { return jov::historic::test::TakeNotices(window_, WM_USER + 4); }

    jov::historic::test::FakeHistoricSettings historicSettings_;
    jov::test::FakeHttpServer server_;
    CGlobalOptions options_;
    CWnd window_;
    CMsgThreadBase thread_;  // never started: the retrieval runs on the test's thread
    HistoricSymbolState missing_{L'D', L"SPY", kBarChart};
};

TEST_F(BarChartConnectionTest, ADownloadOfTiingosHistoryLandsInTheRetrieval) {
    EXPECT_TRUE(Retrieve(missing_));
    ASSERT_NE(Retrieval().barSet, nullptr);
    EXPECT_EQ(Retrieval().barSet->BarCount(), 4);  // the four bars of the recorded answer
    EXPECT_FALSE(Retrieval().barSet->ConnectionFailed || Retrieval().barSet->InvalidSymbol);
    EXPECT_TRUE(server_.SawTargetContaining("/tiingo/daily/SPY/prices?startDate="));
    for (const auto& request : server_.Requests())
        EXPECT_EQ(request.Header("Authorization"), "Token barchart-road-key") << request.target;
    EXPECT_EQ(TrayNotices(), std::vector<LPARAM>{2});
}

TEST_F(BarChartConnectionTest, ItsOwnSetsCarryTheSourcesItsStoreExpects) {
    EXPECT_TRUE(Retrieve(jov::historic::test::NothingMissingState(missing_))) << "nothing is missing";
    ASSERT_NE(Retrieval().barSet, nullptr);
    EXPECT_EQ(Retrieval().barSet->sourceId, 1025);
    EXPECT_EQ(Retrieval().barSet->BarCount(), 0);
    EXPECT_FALSE(Retrieval().barSet->ConnectionFailed || Retrieval().barSet->InvalidSymbol);
    EXPECT_EQ(server_.RequestCount(), 0u);

    HttpAnswer dropped;
    dropped.dropWithoutAnswer = true;
    server_.Route("/tiingo/daily/SPY/prices", dropped);
    EXPECT_FALSE(Retrieve(missing_)) << "the download failed";
    ASSERT_NE(Retrieval().barSet, nullptr);
    EXPECT_EQ(Retrieval().barSet->sourceId, 1001);
    EXPECT_TRUE(Retrieval().barSet->ConnectionFailed);
    EXPECT_FALSE(Retrieval().barSet->InvalidSymbol);
    EXPECT_EQ(Retrieval().barSet->BarCount(), 0);
    EXPECT_EQ(Retrieval().statusText, CString(L"NO CONNECT"));
    EXPECT_NE(Retrieval().requestState.retrievalStatus, 2);
    EXPECT_EQ(TrayNotices(), std::vector<LPARAM>{3});

    const std::size_t asked = server_.RequestCount();
    thread_.RequestStop();
    EXPECT_FALSE(Retrieve(missing_)) << "stopped before the plan";
    ASSERT_NE(Retrieval().barSet, nullptr);
    EXPECT_EQ(Retrieval().barSet->sourceId, 1001);
    EXPECT_TRUE(Retrieval().barSet->InvalidSymbol);
    EXPECT_EQ(Retrieval().requestState.retrievalStatus, 2);
    EXPECT_EQ(server_.RequestCount(), asked);
}

}  // namespace
