// FMP history follows the user's plan: symbols typed into `jovsheet --watch` are fetched from a
// fake FMP on 127.0.0.1 (FMP's documented shapes, tests/data/fmp/README.md) whose daily history
// answers only after a pause, so the fake can count the history requests it holds at once. The
// Ultimate plan (option 348 = 3) lets the FMP source run many retrievals side by side; the
// Starter plan with its two per-symbol kinds lets it run two beyond the first, and no more.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

#include "engine/settings/option_ids.h"
#include "tests/integration/data_conformance_road_test.h"

namespace {

using jov::test::FormulaRow;
using jov::test::FormulaTable;
using jov::test::HttpAnswer;
using jov::test::HttpRequestSeen;
using namespace std::chrono_literals;

constexpr const char* kKey = "fmp-plan-road-key-3c52";
constexpr const char* kHistoryPath = "/api/v3/historical-price-full/";
// Long enough that retrievals started in neighbouring passes of a loaded machine overlap.
constexpr auto kHistoryPause = 6s;
const std::vector<std::string> kSymbols = {"AAPL", "MSFT", "NVDA", "AMZN", "META", "GOOG", "TSLA", "AMD"};

// The requests the fake holds unanswered, as seen when each history request arrives: every
// request that came in less than the pause before is still waiting for its answer, so the count
// never exceeds what the engine really had in flight.
class InFlightMeter {
  public:
    void Arrived() {
        std::lock_guard<std::mutex> lock(mutex_);
        const auto now = std::chrono::steady_clock::now();
        arrivals_.push_back(now);
        while (!arrivals_.empty() && arrivals_.front() <= now - kHistoryPause) arrivals_.pop_front();
        peak_ = std::max(peak_, arrivals_.size());
    }
    std::size_t Peak() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return peak_;
    }

  private:
    mutable std::mutex mutex_;
    std::deque<std::chrono::steady_clock::time_point> arrivals_;
    std::size_t peak_ = 0;
};

class FMPPlanRoadTest : public jov::test::DataConformanceRoadTest {
  protected:
    FMPPlanRoadTest() : DataConformanceRoadTest("fmp") {}

    void StartWithPlan(std::int32_t plan) {
        // Without the bulk profile files the history asks each symbol's own profile.
        server_.Route(
            "/stable/profile-bulk",
            HttpAnswer::Text(200, "This endpoint is not available under your current subscription"));
        std::string list = "[";
        for (const std::string& symbol : kSymbols)
            list += std::string(list.size() > 1 ? "," : "") + R"({"symbol":")" + symbol + R"(","name":")" +
                    symbol + R"( Inc.","price":100,"exchange":"NASDAQ Global Select",)" +
                    R"("exchangeShortName":"NASDAQ","type":"stock"})";
        server_.Route("/api/v3/stock/list", HttpAnswer::Text(200, list + "]"));
        const std::string history = ReadData("historical_price_full_aapl_2024q1.csv");
        server_.SetFallback([this, history](const HttpRequestSeen& request) {
            const std::string path = request.Path();
            const bool dailyHistory = path.rfind(kHistoryPath, 0) == 0 &&
                                      path.find('/', std::string(kHistoryPath).size()) == std::string::npos;
            if (!dailyHistory) return HttpAnswer::Text(200, "[]");
            meter_.Arrived();
            HttpAnswer answer = HttpAnswer::Text(200, history);
            answer.delay = kHistoryPause;
            return answer;
        });
        StartConformanceEngine([&](CGlobalOptions& options) {
            options.SetStringOption(jov::options::ids::kFmpApiHost, Wide(server_.BaseUrl() + "/"));
            options.SetStringOption(261, Wide(kKey));
            options.SetLongOption(310, 1);  // FMP quotes
            options.SetLongOption(311, 1);  // FMP history
            options.SetLongOption(401, 1);  // the subscription level at start
            options.SetLongOption(348, plan);
            for (int bulk : {318, 319, 347}) options.SetLongOption(bulk, 0);
        });
    }

    // Types one close of every symbol and waits until each cell shows the fake's close.
    std::string TypeEverySymbol() {
        std::vector<FormulaRow> rows;
        for (const std::string& symbol : kSymbols)
            rows.push_back({"=jovhClose(\"" + symbol + "\",45352,\"FMP\")", "179.66"});
        return TypeAndWait(FormulaTable(rows), 240s);
    }

    InFlightMeter meter_;
};

TEST_F(FMPPlanRoadTest, TheUltimatePlanRunsManyHistoryRequestsAtOnce) {
    StartWithPlan(3);
    ASSERT_EQ(TypeEverySymbol(), "") << Diagnosis();
    // 14 retrievals allowed: more than the two the Starter plan allows beyond the first.
    EXPECT_GE(meter_.Peak(), 4u) << Diagnosis();
}

TEST_F(FMPPlanRoadTest, TheStarterPlanRunsAtMostThreeHistoryRequestsAtOnce) {
    StartWithPlan(1);
    ASSERT_EQ(TypeEverySymbol(), "") << Diagnosis();
    EXPECT_LE(meter_.Peak(), 3u) << Diagnosis();
}

}  // namespace
