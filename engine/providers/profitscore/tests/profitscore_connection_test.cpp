// The PROFITSCORE historical connection against a fake ProfitScore service: the stream's values
// become the retrieval's bars, and an unreachable service is a failed connection.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/status_logs.h"
#include "engine/historic/thread/data_connection_table.h"
#include "engine/historic/thread/msg_thread_base.h"
#include "engine/historic/thread/tests/window_notices.h"
#include "engine/model/bars/historic_retrieval_info.h"
#include "engine/model/bars/tests/fake_historic_settings.h"
#include "engine/providers/profitscore/threads/data_connection_profitscore.h"
#include "engine/providers/profitscore/threads/profitscore_sources.h"
#include "engine/settings/global_options.h"
#include "engine/settings/option_ids.h"
#include "platform/win/window.h"
#include "tests/support/peers/fake_http_server.h"

namespace {

using jov::test::HttpAnswer;

class ProfitScoreConnectionTest : public ::testing::Test {
  protected:
    ProfitScoreConnectionTest() {
        RegisterProfitScoreSources();
        options.Initialize();
        SetGlobalOptions(&options);
        PointAt(server.BaseUrl());
        GetStatusLog(1030)->Clear();
        EXPECT_TRUE(window.Create(L"notify"));
        thread.SetUp(1, L"Test Pool", window);
    }
    ~ProfitScoreConnectionTest() override { SetGlobalOptions(nullptr); }

    void PointAt(const std::string& url) {
        options.SetStringOption(jov::options::ids::kProfitScoreApiHost,
                                CString(std::wstring(url.begin(), url.end()).c_str()) + L"/");
    }
    bool Retrieve(const HistoricSymbolState& state) {
        thread.StartRetrieval(1030, &state);
        std::unique_ptr<CDataConnection> connection = CreateHistoricConnection(1030, &thread);
        EXPECT_NE(dynamic_cast<CDataConnectionProfitScoreHistoric*>(connection.get()), nullptr);
        return connection && connection->RetrieveHistory();
    }
    CHistoricRetrievalInfo& Retrieval() { return *thread.GetRetrieval(); }

    jov::historic::test::FakeHistoricSettings historicSettings;
    jov::test::FakeHttpServer server;
    CGlobalOptions options;
    CWnd window;
    CMsgThreadBase thread;  // never started: the retrieval runs on the test's thread
};

TEST_F(ProfitScoreConnectionTest, WeeklyStreamBecomesTheRetrievalsBarsWithTheDefaultKey) {
    server.Route("/api/v1/streams/",
                 HttpAnswer::Text(200, R"({"data":[{"id":3,"data":[{"date":"2024-03-13","v":7.5}]}]})"));
    EXPECT_TRUE(Retrieve(HistoricSymbolState{L'W', L"IBM", 1030}));
    ASSERT_TRUE(Retrieval().barSet);
    CHistoricBarSet& bars = *Retrieval().barSet;
    EXPECT_EQ(1030, bars.sourceId);
    ASSERT_EQ(1, bars.BarCount());
    EXPECT_DOUBLE_EQ(7.5, bars.Bars().front()->close);
    ASSERT_EQ(1u, server.RequestCount());
    const auto request = server.Requests()[0];
    EXPECT_EQ(0u, request.target.rfind("/api/v1/streams/?name=IBM%40HAVER_INTWKLY&since=", 0))
        << request.target;
    EXPECT_EQ("PSKey: KeToB3r917FqxHD8PgL2kcjnYRt40bsE", request.Header("Authorization"));
    EXPECT_EQ(std::vector<LPARAM>{2}, jov::historic::test::TakeNotices(window, WM_USER + 4));
}

TEST_F(ProfitScoreConnectionTest, UnreachableServiceIsAFailedConnection) {
    PointAt("http://127.0.0.1:1");
    EXPECT_FALSE(Retrieve(HistoricSymbolState{L'D', L"IBM", 1030}));
    ASSERT_TRUE(Retrieval().barSet);
    EXPECT_TRUE(Retrieval().barSet->ConnectionFailed);
    EXPECT_FALSE(Retrieval().barSet->InvalidSymbol);
    EXPECT_EQ(CString(L"NO CONNECT"), Retrieval().statusText);
    EXPECT_EQ(std::vector<LPARAM>{3}, jov::historic::test::TakeNotices(window, WM_USER + 4));
}

}  // namespace
