// Every CoinMarketCap formula family as a user types it into `jovsheet --watch`: the listing
// fields of a coin, against a fake CoinMarketCap on 127.0.0.1 (HTTPS) whose listings answer is
// the documented example of the Listings Latest endpoint (tests/data/coinmarketcap/README.md).

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "engine/settings/option_ids.h"
#include "tests/integration/data_conformance_road_test.h"

namespace {

using jov::test::FormulaRow;
using jov::test::FormulaTable;
using jov::test::HttpAnswer;
using namespace std::chrono_literals;

constexpr const char* kKey = "cmc-conformance-key-90d1";

class CoinMarketCapConformanceRoadTest : public jov::test::DataConformanceRoadTest {
  protected:
    CoinMarketCapConformanceRoadTest()
        : DataConformanceRoadTest("coinmarketcap", jov::test::FakeHttpServer::Scheme::Https) {}
    void SetUp() override {
        server_.Route("/v1/cryptocurrency/listings/latest",
                      HttpAnswer::Text(200, ReadData("listings_latest.json")));
        StartConformanceEngine([&](CGlobalOptions& options) {
            options.SetStringOption(jov::options::ids::kCoinMarketCapApiHost, Wide(server_.BaseUrl() + "/"));
            options.SetStringOption(249, Wide(kKey));  // the CoinMarketCap token
        });
    }
};

// Each cell against the listing of BTC (its USD quote).
const std::vector<FormulaRow> kRows = {
    {"=jovPrice(\"BTC\",\"COINMARKETCAP\")", "9283.92"},
    {"=jovName(\"BTC\",\"COINMARKETCAP\")", "Bitcoin"},
    {"=jovRank(\"BTC\",\"COINMARKETCAP\")", "5"},
    {"=jov24hVolume(\"BTC\",\"COINMARKETCAP\")", "7155680000"},
    {"=jovVolumeChange24h(\"BTC\",\"COINMARKETCAP\")", "-0.152774"},
    {"=jovAvailableSupply(\"BTC\",\"COINMARKETCAP\")", "16950100"},
    {"=jovTotalSupply(\"BTC\",\"COINMARKETCAP\")", "16950100"},
    {"=jovMaxSupply(\"BTC\",\"COINMARKETCAP\")", "21000000"},
    {"=jovPercentChange1h(\"BTC\",\"COINMARKETCAP\")", "-0.152774"},
    {"=jovPercentChange24h(\"BTC\",\"COINMARKETCAP\")", "0.518894"},
    {"=jovPercentChange7day(\"BTC\",\"COINMARKETCAP\")", "0.986573"},
    {"=jovMarketCapVal(\"BTC\",\"COINMARKETCAP\")", "852164659250.276"},
    {"=jovMarketCapDominance(\"BTC\",\"COINMARKETCAP\")", "51"},
    {"=jovMarketCapitalizationDiluted(\"BTC\",\"COINMARKETCAP\")", "952835089431.14"},
    {"=jovPrice(\"ETH\",\"COINMARKETCAP\")", "1283.92"},
};

TEST_F(CoinMarketCapConformanceRoadTest, EveryFamilyAnswersWhatTheProviderSent) {
    EXPECT_EQ(TypeAndWait(FormulaTable(kRows), 150s), "") << Diagnosis();
    EXPECT_EQ(EngineLog().find(kKey), std::string::npos);
}

}  // namespace
