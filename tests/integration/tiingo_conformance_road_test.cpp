// Every Tiingo formula family as a user types it into `jovsheet --watch`, against a fake Tiingo
// on 127.0.0.1 (HTTPS) that answers in Tiingo's documented shapes (tests/data/tiingo/README.md
// names the pages): the IEX top-of-book quote, daily, weekly and monthly bars (the End-of-Day
// prices resampled by Tiingo), and the dividends and splits of the Corporate Actions endpoints.

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "engine/settings/option_ids.h"
#include "tests/integration/data_conformance_road_test.h"

namespace {

using jov::test::FormulaRow;
using jov::test::FormulaTable;
using jov::test::HttpAnswer;
using jov::test::HttpRequestSeen;
using namespace std::chrono_literals;

constexpr const char* kKey = "tiingo-conformance-key-c203";

class TiingoConformanceRoadTest : public jov::test::DataConformanceRoadTest {
  protected:
    TiingoConformanceRoadTest()
        : DataConformanceRoadTest("tiingo", jov::test::FakeHttpServer::Scheme::Https) {}
    void SetUp() override {
        server_.Route("/tiingo/crypto", HttpAnswer::Text(200, "[]"));
        server_.Route("/tiingo/daily/AAPL", HttpAnswer::Text(200, ReadData("aapl_meta.json")));
        server_.Route("/iex/", HttpAnswer::Text(200, ReadData("aapl_iex.json")));
        server_.Route("/tiingo/corporate-actions/AAPL/distributions",
                      HttpAnswer::Text(200, ReadData("aapl_distributions.csv")));
        server_.Route("/tiingo/corporate-actions/AAPL/splits",
                      HttpAnswer::Text(200, ReadData("aapl_splits.csv")));
        server_.SetFallback([this](const HttpRequestSeen& request) {
            if (request.Path() != "/tiingo/daily/AAPL/prices") return HttpAnswer::Text(404, "Not found");
            const std::string& target = request.target;
            const char* file =
                target.find("resampleFreq=weekly") != std::string::npos    ? "aapl_prices_weekly.csv"
                : target.find("resampleFreq=monthly") != std::string::npos ? "aapl_prices_monthly.csv"
                                                                           : "aapl_prices_daily.csv";
            return HttpAnswer::Text(200, ReadData(file));
        });
        StartConformanceEngine([&](CGlobalOptions& options) {
            options.SetStringOption(jov::options::ids::kTiingoApiHost, Wide(server_.BaseUrl() + "/"));
            options.SetStringOption(203, Wide(kKey));  // the Tiingo token
        });
    }
};

// Each cell against the fake's answer (day numbers are OLE dates: 45352 is 2024-03-01).
const std::vector<FormulaRow> kRows = {
    // IEX top-of-book.
    {"=jovPrice(\"AAPL\",\"TIINGO\")", "179.66"},
    {"=jovBid(\"AAPL\",\"TIINGO\")", "179.64"},
    {"=jovAsk(\"AAPL\",\"TIINGO\")", "179.69"},
    {"=jovBidSize(\"AAPL\",\"TIINGO\")", "300"},
    {"=jovAskSize(\"AAPL\",\"TIINGO\")", "200"},
    {"=jovOpen(\"AAPL\",\"TIINGO\")", "179.55"},
    {"=jovHigh(\"AAPL\",\"TIINGO\")", "180.53"},
    {"=jovLow(\"AAPL\",\"TIINGO\")", "177.38"},
    {"=jovVolume(\"AAPL\",\"TIINGO\")", "73488000"},
    {"=jovPreviousClose(\"AAPL\",\"TIINGO\")", "180.75"},
    // Daily bars and Tiingo's weekly and monthly bars.
    {"=jovhClose(\"AAPL\",45352,\"TIINGO\")", "179.66"},
    {"=jovhOpen(\"AAPL\",45351,\"TIINGO\")", "181.27"},
    {"=jovhHigh(\"AAPL\",45351,\"TIINGO\")", "182.57"},
    {"=jovhVolume(\"AAPL\",45351,\"TIINGO\")", "136682597"},
    {"=jovhUnadjustedClose(\"AAPL\",45351,\"TIINGO\")", "180.75"},
    {"=jovhwClose(\"AAPL\",45348,\"TIINGO\")", "179.66"},
    {"=jovhwHigh(\"AAPL\",45341,\"TIINGO\")", "185.04"},
    {"=jovhmClose(\"AAPL\",45323,\"TIINGO\")", "180.75"},
    {"=jovhmVolume(\"AAPL\",45323,\"TIINGO\")", "1161627000"},
    // Dividends and splits (a 4:1 split answers 4).
    {"=jovhDividendAmount(\"AAPL\",45331,\"TIINGO\")", "0.24"},
    {"=jovhDividendPaidDate(\"AAPL\",45331,\"TIINGO\")", "45337"},
    {"=jovhDividendRecordDate(\"AAPL\",45331,\"TIINGO\")", "45334"},
    {"=jovhSplitFactor(\"AAPL\",44074,\"TIINGO\")", "4"},
    {"=jovhSplitFactor(\"AAPL\",41799,\"TIINGO\")", "7"},
};

TEST_F(TiingoConformanceRoadTest, EveryFamilyAnswersWhatTheProviderSent) {
    EXPECT_EQ(TypeAndWait(FormulaTable(kRows), 120s), "") << Diagnosis();
    EXPECT_EQ(EngineLog().find(kKey), std::string::npos);
}

}  // namespace
