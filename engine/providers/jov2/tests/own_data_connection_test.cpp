// The own data service's historical connection against a fake HTTPS service: a first exchange
// filing the history, a symbol the service does not know, an error page, a stop and a symbol
// with nothing missing.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/shutdown_wait.h"
#include "engine/core/status_logs.h"
#include "engine/historic/thread/data_connection_table.h"
#include "engine/historic/thread/msg_thread_base.h"
#include "engine/historic/thread/tests/window_notices.h"
#include "engine/model/bars/historic_settings.h"
#include "engine/model/bars/tests/fake_historic_settings.h"
#include "engine/model/bars/tests/stored_symbol_state.h"
#include "engine/providers/jov2/tests/owndata_test_support.h"
#include "engine/providers/jov2/threads/data_connection_jov2.h"
#include "engine/providers/jov2/threads/owndata_sources.h"
#include "platform/win/window.h"

namespace {

using jov::test::BuildZipPackage;
using jov::test::FormValues;
using jov::test::HttpAnswer;
using jov::test::ReadOwnDataFile;

HttpAnswer Package(const char* part, std::initializer_list<std::string> files) {
    std::vector<std::pair<std::string, std::string>> members = {
        {"jovUpdateInfoV2.csv", ReadOwnDataFile("jovUpdateInfoV2.csv")}};
    for (const std::string& file : files) members.emplace_back(file, ReadOwnDataFile(file));
    return HttpAnswer::Text(200, BuildZipPackage(members),
                            {{"data-type", part}, {"data-refB", "refB-1"}, {"data-refX", "refX-1"}});
}

class OwnDataConnectionTest : public ::testing::Test, public jov::test::OwnDataServiceFixture {
  protected:
    OwnDataConnectionTest() {
        RegisterOwnDataSources();
        GetStatusLog(1032)->Clear();
        // A transport error pauses the exchange; the test does not wait for it.
        SetShutdownWaitObserver([](std::chrono::milliseconds) {});
        server.SetFallback([this](const jov::test::HttpRequestSeen& request) {
            const auto found = answers.find(FormValues(request.body)["ReqType"]);
            return found != answers.end() ? found->second : HttpAnswer::Text(404, "none");
        });
        EXPECT_TRUE(window.Create(L"notify"));
        thread.SetUp(1, L"Test Pool", window);
    }
    ~OwnDataConnectionTest() override { SetShutdownWaitObserver({}); }

    // Runs the source's connection for the symbol on the test's thread.
    bool Retrieve(const HistoricSymbolState& state) {
        thread.StartRetrieval(1032, &state);
        std::unique_ptr<CDataConnection> connection = CreateHistoricConnection(1032, &thread);
        EXPECT_NE(dynamic_cast<CDataConnectionJOV2Historic*>(connection.get()), nullptr);
        return connection && connection->RetrieveHistory();
    }
    CHistoricBarSet& Bars() { return *thread.GetRetrieval()->barSet; }
    std::vector<LPARAM> ProgressNotices() { return jov::historic::test::TakeNotices(window, WM_USER + 4); }

    jov::historic::test::FakeHistoricSettings historicSettings;
    std::map<std::string, HttpAnswer> answers;
    CWnd window;
    CMsgThreadBase thread;  // never started: the retrieval runs on the test's thread
    HistoricSymbolState daily{L'D', L"AAPL", 1032};
};

TEST_F(OwnDataConnectionTest, TheExchangeFilesTheWholeHistoryAsBarsOfTheService) {
    answers["A"] = Package("A", {"CompanyInfoV2.csv"});
    answers["All"] = Package("All", {"HistoricV2.csv"});
    answers["B"] = Package("B", {"TargetV2.csv"});
    EXPECT_TRUE(Retrieve(daily));

    const auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[0].Path(), "/jov2Data/V2/GetEquityInfo");
    auto first = FormValues(requests[0].body);
    EXPECT_EQ(first["Symbol"], "AAPL");
    EXPECT_EQ(first["LastReqVer"], "NONE");
    CHistoricBarSet& bars = Bars();
    EXPECT_EQ(bars.sourceId, 1032);
    EXPECT_EQ(bars.symbol, CString(L"AAPL"));
    EXPECT_TRUE(bars.Complete);
    EXPECT_FALSE(bars.InvalidSymbol || bars.ConnectionFailed);
    ASSERT_EQ(bars.BarCount(), 2);
    EXPECT_DOUBLE_EQ(bars.Bars().front()->close, 185.64);
    EXPECT_EQ(bars.Bars().front()->day, 45293);  // 2024-01-02
    EXPECT_EQ(bars.Bars().back()->volume, 58414500);
    EXPECT_EQ(thread.GetRetrieval()->requestState.lastStoredDate, 45294);
    ASSERT_NE(bars.ownServiceBlock, nullptr);
    EXPECT_EQ(bars.ownServiceBlock->name, CString(L"Apple Inc."));
    EXPECT_EQ(bars.ownServiceBlock->exchange, CString(L"NASDAQ"));
    EXPECT_EQ(ProgressNotices(), std::vector<LPARAM>{2});
}

TEST_F(OwnDataConnectionTest, ThePackagesDividendsAndSplitsComeWithTheBars) {
    answers["A"] = Package("A", {"CompanyInfoV2.csv"});
    answers["All"] = Package("All", {"HistoricV2.csv"});
    answers["B"] = Package("B", {"DividendsV2.csv", "SplitsV2.csv"});
    EXPECT_TRUE(Retrieve(daily));
    CHistoricBarSet& bars = Bars();
    ASSERT_EQ(bars.dividendList.size(), 2u);
    const CDividendItem& dividend = bars.dividendList.back();
    EXPECT_EQ(dividend.exDate, 45331);        // 2024-02-09
    EXPECT_EQ(dividend.paidDate, 45337);      // 2024-02-15
    EXPECT_EQ(dividend.recordDate, 45334);    // 2024-02-12
    EXPECT_EQ(dividend.declaredDate, 45323);  // 2024-02-01
    EXPECT_DOUBLE_EQ(dividend.amount, 0.24);
    EXPECT_EQ(bars.dividendList.front().exDate, 45240);  // 2023-11-10
    ASSERT_EQ(bars.splitList.size(), 1u);
    EXPECT_EQ(bars.splitList[0].date, 44074);  // 2020-08-31
    EXPECT_DOUBLE_EQ(bars.splitList[0].factor, 4.0);
    EXPECT_EQ(bars.BarCount(), 2);
}

TEST_F(OwnDataConnectionTest, ASymbolTheServiceDoesNotKnowIsInvalid) {
    answers["A"] = HttpAnswer::Text(200, "NODATA--", {{"data-type", "A"}});
    EXPECT_TRUE(Retrieve(HistoricSymbolState(L'D', L"ZZZZ", 1032)));
    EXPECT_EQ(server.RequestCount(), 1u);
    EXPECT_TRUE(Bars().InvalidSymbol);
    EXPECT_EQ(Bars().BarCount(), 0);
    EXPECT_EQ(thread.GetRetrieval()->requestState.retrievalStatus, 2);
}

TEST_F(OwnDataConnectionTest, AnErrorPageIsAFailedConnectionWithoutNotice) {
    answers["A"] = HttpAnswer::Text(500, "<html><body>Internal error</body></html>", {{"data-type", "A"}});
    EXPECT_FALSE(Retrieve(daily));
    EXPECT_TRUE(Bars().ConnectionFailed);
    EXPECT_FALSE(Bars().InvalidSymbol);
    EXPECT_EQ(Bars().sourceId, 1032);
    EXPECT_EQ(thread.GetRetrieval()->statusText, CString(L"NO CONNECT"));
    EXPECT_TRUE(ProgressNotices().empty());
}

TEST_F(OwnDataConnectionTest, AStopOrNothingMissingSendsNothing) {
    EXPECT_TRUE(Retrieve(jov::historic::test::NothingMissingState(daily)));
    EXPECT_EQ(Bars().sourceId, 1032);
    EXPECT_FALSE(Bars().InvalidSymbol || Bars().ConnectionFailed);
    EXPECT_EQ(Bars().BarCount(), 0);

    thread.RequestStop();
    EXPECT_FALSE(Retrieve(daily));
    EXPECT_TRUE(Bars().InvalidSymbol);
    EXPECT_EQ(thread.GetRetrieval()->requestState.retrievalStatus, 2);
    EXPECT_EQ(server.RequestCount(), 0u);
}

TEST_F(OwnDataConnectionTest, WithoutAServiceAddressTheConnectionFails) {
    options.SetStringOption(jov::options::ids::kOwnDataHost, L"");
    EXPECT_FALSE(Retrieve(daily));
    EXPECT_TRUE(Bars().ConnectionFailed);
    EXPECT_EQ(server.RequestCount(), 0u);
}

}  // namespace
