#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/database/field_answer.h"
#include "engine/historic/intraday/intraday_array.h"
#include "engine/historic/intraday/intraday_manager.h"
#include "engine/indicators/calc_base.h"
#include "engine/indicators/intraday_calc_factory.h"
#include "engine/quotes/tests/quote_test_support.h"
#include "platform/win/clock.h"

namespace {

using jov::test::CMemoryRequest;

// Sums the closes it is fed; answers the sum, or status 206 before any bar. Remembers the
// dates it was fed and the position it was asked for.
class SumOfClosesCalculator : public CCalcBase {
  public:
    explicit SumOfClosesCalculator(std::vector<std::int32_t>* dates, std::int32_t* asked)
        : CCalcBase(0, CCalcParamBlock{}), dates_(dates), asked_(asked) {}
    void Begin(bool) override { sum_ = 0; }
    void AddBar(double, double close, double, double, double, std::int32_t date) override {
        sum_ += close;
        dates_->push_back(date);
    }
    void Finish() override {}
    std::int32_t GetValue(std::int32_t, std::int32_t date, double& value) override {
        *asked_ = date;
        if (dates_->empty()) return 206;
        value = sum_;
        return 0;
    }

  protected:
    std::span<const CCalcOutputIds> OutputIds() const override { return {}; }

  private:
    double sum_ = 0;
    std::vector<std::int32_t>* dates_;
    std::int32_t* asked_;
};

class IntradayCalculatorsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        SetIntradayCalculatorFactory([this](std::int32_t, std::int32_t, const std::int32_t(&)[5]) {
            ++made_;
            return std::make_unique<SumOfClosesCalculator>(&dates_, &asked_);
        });
    }
    void TearDown() override { SetIntradayCalculatorFactory(nullptr); }

    jov::test::CFakeQuoteSettings settings_;
    std::vector<std::int32_t> dates_;
    std::int32_t asked_ = 99;
    int made_ = 0;
};

constexpr double kDay = 46000;
double At(int hhmm) { return kDay + (hhmm / 100 * 60 + hhmm % 100) / 1440.0; }

TEST_F(IntradayCalculatorsTest, TheTickRingFeedsItsCompletedBars) {
    settings_.longs[29] = 5;
    CIntraDayArray array(L"AAPL", 16);
    array.AddTick(At(931), 0, 0, 0, 0, 10, 1, 100, 0, 0, 0, 0, 0, 0);
    array.AddTick(At(936), 0, 0, 0, 0, 20, 1, 200, 0, 0, 0, 0, 0, 0);
    array.AddTick(At(941), 0, 0, 0, 0, 30, 1, 300, 0, 0, 0, 0, 0, 0);
    CMemoryRequest request(L"AAPL", 16, {6000});
    request.SetRowParam(1, -1);
    array.ExportToRequest(request, 1);
    // The two completed bars (the 09:40 one is still in progress).
    EXPECT_DOUBLE_EQ(request.Answer(1).d, 30);
    EXPECT_EQ(asked_, -1);
    EXPECT_EQ(made_, 1);
    array.AddTick(At(946), 0, 0, 0, 0, 40, 1, 400, 0, 0, 0, 0, 0, 0);
    request.Reset();
    array.ExportToRequest(request, 1);
    EXPECT_DOUBLE_EQ(request.Answer(1).d, 60);  // the 09:40 bar completed
    EXPECT_EQ(made_, 1);
    EXPECT_EQ(dates_.back(), 46000);
}

TEST_F(IntradayCalculatorsTest, AStoreWalksItsBarsAndFeedsEachNewOne) {
    const auto today = static_cast<std::int32_t>(std::floor(jov::Clock::OleNow()));
    CIntradayManager manager(7, L"AAPL", 1016, 16, nullptr);
    CIntradayDay empty(today);
    manager.SetLiveDay(CIntradayDay::Copy(empty, true));
    for (int minute = 0; minute < 3; ++minute)
        manager.FeedTick(today + (570 + minute) / 1440.0, 10.0 + minute, 1, 100.0 * (minute + 1));
    CIntradayQuery query;
    query.kind = 3;  // bars with data
    CFieldAnswer answer;
    manager.Answer(81000, 931, 1, query, answer);
    EXPECT_DOUBLE_EQ(answer.value, 21);  // 09:30 and 09:31; 09:32 is in progress
    EXPECT_EQ(answer.status, 0);
    EXPECT_EQ(asked_, -1);
    EXPECT_EQ(dates_.back(), today * 10000 + 931);
    manager.FeedTick(today + 573 / 1440.0, 13, 1, 400);
    EXPECT_EQ(dates_.back(), today * 10000 + 932);  // published and fed as the 09:33 bar opened
    EXPECT_EQ(made_, 1);
}

// The indicator layer's own calculators, as the engine makes them.
class IntradayIndicatorTest : public ::testing::Test {
  protected:
    jov::test::CFakeQuoteSettings settings_;
};

TEST_F(IntradayIndicatorTest, FieldsOfOneKindShareACalculatorPerSeriesAndTheQualityNumberHasNone) {
    CIntradayCalculators calculators(true);
    const std::int32_t sma[5] = {20, 0, 0, 0, -5};
    bool created = false;
    CCalcBase* daily = calculators.FindOrCreate(6052, 3, sma, 0, created);
    ASSERT_NE(daily, nullptr);
    EXPECT_TRUE(created);
    EXPECT_EQ(calculators.FindOrCreate(90052, 3, sma, 0, created), daily);
    EXPECT_FALSE(created);
    CCalcBase* other = calculators.FindOrCreate(90052, 3, sma, 2, created);
    EXPECT_NE(other, daily);
    const std::int32_t sqn[5] = {30, 0, 0, 0, 0};
    EXPECT_EQ(calculators.FindOrCreate(90000, 16, sqn, 0, created), nullptr);
    EXPECT_EQ(calculators.CountOfKind(0), 1);
    // A bar of series 2 reaches only the calculators of series 2.
    daily->Begin(true);
    other->Begin(true);
    calculators.FeedKind(2, 46000 * 10000 + 931, 10, 11, 12, 9, 100);
    EXPECT_EQ(daily->BarCount(), 0);
    EXPECT_EQ(other->BarCount(), 1);
}

TEST_F(IntradayIndicatorTest, ACalculatorMadeAfterThreeHundredStoredBarsAnswersTheNewest) {
    const auto today = static_cast<std::int32_t>(std::floor(jov::Clock::OleNow()));
    CIntradayManager manager(7, L"AAPL", 1016, 16, nullptr);
    CIntradayDay empty(today);
    manager.SetLiveDay(CIntradayDay::Copy(empty, true));
    // 301 one-minute bars from 09:30; the last is still in progress.
    const auto close = [](int minute) { return 50.0 + (minute * 7) % 13; };
    for (int minute = 0; minute <= 300; ++minute)
        manager.FeedTick(today + (570 + minute) / 1440.0, close(minute), 1, 100.0 * (minute + 1));
    CIntradayQuery query;
    query.kind = 3;
    query.indicatorKind = 3;
    query.parameters[0] = 20;
    CFieldAnswer answer;
    manager.Answer(90052, 1429, 1, query, answer);  // 09:30 plus 299 minutes: the 300th bar
    double mean = 0;
    for (int minute = 280; minute < 300; ++minute) mean += close(minute) / 20;
    EXPECT_EQ(answer.status, 0);
    EXPECT_NEAR(answer.value, mean, 1e-9);
}

}  // namespace
