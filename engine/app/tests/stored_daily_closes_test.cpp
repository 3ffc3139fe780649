// The portfolio chart's closes read from the running engine: the historic thread started as the
// engine starts it, Yahoo's history answered by a fake chart server on 127.0.0.1 in Yahoo's
// published shape, and the closes of a symbol read back newest first once the engine stored them.

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "common/client/request_array.h"
#include "engine/app/broker_accounts.h"
#include "engine/core/engine_workers.h"
#include "engine/historic/thread/historic_thread.h"
#include "engine/providers/registry.h"
#include "engine/router/global_doc.h"
#include "engine/settings/global_options.h"
#include "engine/settings/option_ids.h"
#include "tests/support/peers/fake_http_server.h"
#include "tests/support/peers/test_certificates.h"
#include "tests/support/test_home.h"

using namespace std::chrono_literals;
using jov::test::FakeHttpServer;
using jov::test::HttpAnswer;

namespace {

constexpr LONG kYahoo = 1001;
constexpr LONG kClose = 10000;

bool WaitUntilTrue(const std::function<bool()>& done, std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(50ms);
    }
    return true;
}

std::string ReadTestFile(const std::string& name) {
    std::ifstream file(std::string(JOV_TEST_DATA_DIR) + "/" + name);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

class StoredDailyClosesTest : public ::testing::Test {
  protected:
    StoredDailyClosesTest() : server_(FakeHttpServer::Scheme::Https) {}

    void SetUp() override {
        server_.Route("/v8/finance/chart/IBM",
                      HttpAnswer::Text(200, ReadTestFile("yahoo/chart_ibm_daily.json"),
                                       {{"Content-Type", "application/json"}}));
        options_.Initialize();
        SetGlobalOptions(&options_);
        const auto home = jov::test::TestHome() / "stored_daily_closes";
        std::filesystem::create_directories(home / "data");
        options_.SetStringOption(22, CString(((home / "data").wstring() + L"/").c_str()));
        options_.SetStringOption(jov::options::ids::kTimeServers, L" ");  // no public time server is asked
        options_.SetLongOption(277, 1);                                   // Yahoo's history on
        options_.SetStringOption(907, CString(server_.BaseUrl().c_str()));
        options_.SetStringOption(909, CString(jov::test::TestPki().caFile.string().c_str()));
        options_.BuildSourceLists();
        options_.SetGlobalDoc(&doc_);
        RegisterHistoricWorker();
        RegisterProviderSources();
        ASSERT_TRUE(doc_.StartThreads());
        ASSERT_TRUE(
            WaitUntilTrue([&] { return doc_.m_pHistoric && doc_.m_pHistoric->initialised.load(); }, 90s));
    }
    void TearDown() override {
        doc_.StopThreads();
        for (int k = 0; k < kEngineWorkerKindCount; ++k)
            RegisterEngineWorkerClass(static_cast<EngineWorkerKind>(k), nullptr);
        options_.SetGlobalDoc(nullptr);
        SetGlobalOptions(nullptr);
    }

    // The last close of a symbol on Yahoo, asked as =jovhClose("IBM",-1,"YAHOO") asks; 0 while
    // the answer is pending.
    double AskClose(const CString& symbol) {
        CRequestArray request;
        BuildFieldRequest(request, symbol, kYahoo, kClose, -1, 0);
        doc_.RouteRequest(request);
        return request.GetStatus() == 0 ? request.GetRowNumber(1) : 0;
    }

    FakeHttpServer server_;
    CGlobalOptions options_;
    CGlobalDoc doc_;
};

TEST_F(StoredDailyClosesTest, TheStoredClosesOfASymbolComeNewestFirstAndNothingElseAnswers) {
    // Before the engine holds IBM's history there is nothing to draw.
    EXPECT_TRUE(StoredDailyCloses(L"YAHOO", L"IBM", 11).empty());
    ASSERT_TRUE(WaitUntilTrue([&] { return AskClose(L"IBM") == 188.2; }, 60s)) << AskClose(L"IBM");

    // The fake chart's five daily closes, newest first.
    const std::vector<double> closes = StoredDailyCloses(L"YAHOO", L"IBM", 11);
    ASSERT_EQ(closes.size(), 5u);
    EXPECT_DOUBLE_EQ(closes.front(), 188.2);
    const std::vector<double> two = StoredDailyCloses(L"YAHOO", L"IBM", 2);
    ASSERT_EQ(two.size(), 2u);
    EXPECT_EQ(two[0], closes[0]);
    EXPECT_EQ(two[1], closes[1]);

    // Another source, a source that does not run and a symbol without history give nothing.
    EXPECT_TRUE(StoredDailyCloses(L"NOSUCHSOURCE", L"IBM", 11).empty());
    EXPECT_TRUE(StoredDailyCloses(L"YAHOO", L"NOPE", 11).empty());
}

}  // namespace
