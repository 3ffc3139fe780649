// The Tiingo historical connection against a fake Tiingo server: a download lands in the
// retrieval; a dropped prices connection leaves it "NO CONNECT" so that the store asks again.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "engine/historic/thread/data_connection.h"
#include "engine/historic/thread/data_connection_table.h"
#include "engine/historic/thread/msg_thread_base.h"
#include "engine/providers/tiingo/threads/tiingo_sources.h"
#include "engine/providers/tiingo/tiingo_ticker_directory.h"
#include "engine/settings/global_options.h"
#include "engine/settings/network_options_bridge.h"
#include "engine/settings/option_ids.h"
#include "tests/support/peers/fake_http_server.h"

namespace {

using jov::test::HttpAnswer;

std::string ReadTiingoFile(const std::string& name) {
    std::ifstream file(std::string(JOV_TEST_DATA_DIR) + "/tiingo/" + name);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

class TiingoConnectionTest : public ::testing::Test {
  protected:
    TiingoConnectionTest() {
        options_.Initialize();
        SetGlobalOptions(&options_);
        ConnectNetworkLayerToOptions();
        RegisterTiingoSources();
        const std::string url = server_.BaseUrl();
        options_.SetStringOption(jov::options::ids::kTiingoApiHost,
                                 CString(std::wstring(url.begin(), url.end()).c_str()));
        GetTiingoTickerDirectory().Clear();
        server_.Route("/tiingo/crypto", HttpAnswer::Text(200, "[]"));
        server_.Route("/tiingo/daily/SPY", HttpAnswer::Text(200, ReadTiingoFile("spy_meta.json")));
        server_.Route("/tiingo/daily/SPY/prices",
                      HttpAnswer::Text(200, ReadTiingoFile("spy_prices_daily.csv")));
        state_ = HistoricSymbolState(L'D', L"SPY", 1025);
        state_.barsRequested = -30;
        thread_.StartRetrieval(1025, &state_);
    }
    ~TiingoConnectionTest() override {
        GetTiingoTickerDirectory().Clear();
        SetGlobalOptions(nullptr);
    }
    CHistoricRetrievalInfo& Retrieval() { return *thread_.GetRetrieval(); }

    jov::test::FakeHttpServer server_;
    CGlobalOptions options_;
    HistoricSymbolState state_;
    CMsgThreadBase thread_;  // never started: the retrieval runs on the test's thread
};

TEST_F(TiingoConnectionTest, DownloadLandsInTheRetrieval) {
    auto connection = CreateHistoricConnection(1025, &thread_);
    ASSERT_NE(connection, nullptr);
    EXPECT_TRUE(connection->RetrieveHistory());
    ASSERT_NE(Retrieval().barSet, nullptr);
    EXPECT_EQ(Retrieval().barSet->BarCount(), 4);
    EXPECT_FALSE(Retrieval().barSet->ConnectionFailed);
    EXPECT_TRUE(Retrieval().statusText.IsEmpty());
}

TEST_F(TiingoConnectionTest, DroppedPricesConnectionIsNoConnectAndRetried) {
    HttpAnswer dropped;
    dropped.dropWithoutAnswer = true;
    server_.Route("/tiingo/daily/SPY/prices", dropped);
    auto connection = CreateHistoricConnection(1025, &thread_);
    EXPECT_FALSE(connection->RetrieveHistory());
    ASSERT_NE(Retrieval().barSet, nullptr);
    EXPECT_TRUE(Retrieval().barSet->ConnectionFailed);
    EXPECT_FALSE(Retrieval().barSet->InvalidSymbol);
    EXPECT_EQ(Retrieval().statusText, CString(L"NO CONNECT"));
    EXPECT_NE(Retrieval().requestState.retrievalStatus, 2);
}

}  // namespace
