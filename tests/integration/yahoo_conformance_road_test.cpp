// Every Yahoo formula family a formula can reach, as a user types it into `jovsheet --watch`,
// against a fake Yahoo query host on 127.0.0.1 (HTTPS) that answers in the chart interface's
// published shape (tests/data/yahoo/README.md): daily, weekly and monthly bars, and the name and
// exchange the chart's meta carries. (Yahoo's quotes have no name in the real-time source list,
// so no formula asks for them.)

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "tests/integration/data_conformance_road_test.h"

namespace {

using jov::test::FormulaRow;
using jov::test::FormulaTable;
using jov::test::HttpAnswer;
using jov::test::HttpRequestSeen;
using namespace std::chrono_literals;

class YahooConformanceRoadTest : public jov::test::DataConformanceRoadTest {
  protected:
    YahooConformanceRoadTest() : DataConformanceRoadTest("yahoo", jov::test::FakeHttpServer::Scheme::Https) {}
    void SetUp() override {
        server_.SetFallback([this](const HttpRequestSeen& request) {
            if (request.Path() != "/v8/finance/chart/IBM") return HttpAnswer::Text(404, "Not Found");
            const std::string& target = request.target;
            const char* file = target.find("interval=1wk") != std::string::npos   ? "chart_ibm_weekly.json"
                               : target.find("interval=1mo") != std::string::npos ? "chart_ibm_monthly.json"
                                                                                  : "chart_ibm_daily.json";
            return HttpAnswer::Text(200, ReadData(file), {{"Content-Type", "application/json"}});
        });
        StartConformanceEngine([&](CGlobalOptions& options) {
            options.SetLongOption(277, 1);                          // Yahoo history
            options.SetStringOption(907, Wide(server_.BaseUrl()));  // the query host
        });
    }
};

// Each cell against the fake's answer (day numbers are OLE dates: 45352 is 2024-03-01).
const std::vector<FormulaRow> kRows = {
    {"=jovhClose(\"IBM\",45352,\"YAHOO\")", "188.2"},
    {"=jovhOpen(\"IBM\",45351,\"YAHOO\")", "185.9"},
    {"=jovhHigh(\"IBM\",45351,\"YAHOO\")", "186.2"},
    {"=jovhLow(\"IBM\",45351,\"YAHOO\")", "184.6"},
    {"=jovhVolume(\"IBM\",45351,\"YAHOO\")", "4800000"},
    {"=jovhDate(\"IBM\",45352,\"YAHOO\")", "45352"},
    {"=jovhwClose(\"IBM\",45348,\"YAHOO\")", "188.2"},
    {"=jovhwLow(\"IBM\",45341,\"YAHOO\")", "182.1"},
    {"=jovhmClose(\"IBM\",45323,\"YAHOO\")", "185"},
    {"=jovhmVolume(\"IBM\",45323,\"YAHOO\")", "86300000"},
    {"=jovhName(\"IBM\",\"YAHOO\")", "International Business Machines Corporation"},
    {"=jovhExchange(\"IBM\",\"YAHOO\")", "NYQ"},
};

TEST_F(YahooConformanceRoadTest, EveryFamilyAnswersWhatTheProviderSent) {
    EXPECT_EQ(TypeAndWait(FormulaTable(kRows), 120s), "") << Diagnosis();
}

}  // namespace
