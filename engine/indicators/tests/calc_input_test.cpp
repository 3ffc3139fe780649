// The input codes: what a bar gives each code, and the conditions under which it gives 0.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/indicators/tests/calc_test_support.h"

namespace jov::indicators::test {
namespace {

// A calculator whose one output is its selected input.
class InputProbe : public CCalcBase {
  public:
    explicit InputProbe(std::int32_t code) : CCalcBase(41, CCalcParamBlock{1, 0, 0, 0, code, -1}) {
        outputCount = 1;
        outputs[0] = &input_;
    }
    void AddBar(double open, double close, double high, double low, double volume,
                std::int32_t date) override {
        StartBar();
        input_ = SelectInput(open, close, high, low, volume);
        EndBar(close, date);
    }

  protected:
    std::span<const CCalcOutputIds> OutputIds() const override {
        static constexpr CCalcOutputIds kIds[] = {{0, 40084}};
        return kIds;
    }

  private:
    double input_ = 0.0;
};

std::vector<double> Inputs(std::int32_t code, const std::vector<TestBar>& bars) {
    InputProbe probe(code);
    RunPass(probe, bars);
    return Column(probe, 1);
}

// open, close, high, low, volume
const std::vector<TestBar> kBars = {{10, 11, 12, 9, 100, 45293},
                                    {11, 12, 13, 10, 200, 45294},
                                    {12, 12, 14, 11, 300, 45295},
                                    {12, 11, 12, 10, 400, 45296}};

TEST(CalcInputTest, EachCodeTakesItsPartOfTheBar) {
    const struct {
        std::int32_t code;
        std::vector<double> expected;
    } cases[] = {
        {INPUT_CLOSE, {11, 12, 12, 11}},
        {INPUT_OPEN, {10, 11, 12, 12}},
        {INPUT_LOW, {9, 10, 11, 10}},
        {INPUT_HIGH, {12, 13, 14, 12}},
        {INPUT_TYPICAL, {32.0 / 3, 35.0 / 3, 37.0 / 3, 11}},
        {INPUT_AVERAGE, {10.5, 11.5, 12.25, 11.25}},
        {INPUT_CHANGE_PCT, {0, 100.0 / 11, 0, -100.0 / 12}},  // none on the first bar
        {INPUT_RANGE, {3, 3, 3, 2}},
        {INPUT_TRUE_RANGE, {0, 3, 3, 2}},
        {INPUT_CLOSE_OPEN_PCT, {10, 100.0 / 11, 0, -100.0 / 12}},
        {INPUT_CLOSE_LOW, {2, 2, 1, 1}},
        {INPUT_VOLUME, {100, 200, 300, 400}},
        {INPUT_OBV, {0, 200, 200, -200}},  // equal closes leave the total alone
        {INPUT_CLOSE_VOLUME, {1100, 2400, 3600, 4400}},
        {99, {11, 12, 12, 11}},  // any other code is the close
    };
    for (const auto& c : cases) {
        const std::vector<double> actual = Inputs(c.code, kBars);
        ASSERT_EQ(actual.size(), c.expected.size());
        for (size_t i = 0; i < actual.size(); ++i)
            EXPECT_NEAR(actual[i], c.expected[i], 1e-9) << "code " << c.code << " bar " << i + 1;
    }
}

TEST(CalcInputTest, MissingPricesGiveZeroNotNaN) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const std::vector<TestBar> bars = {{10, 11, 12, 9, 0, 45293}, {0, 12, nan, -1, 0, 45294}};
    for (const std::int32_t code : {INPUT_TYPICAL, INPUT_AVERAGE, INPUT_RANGE, INPUT_TRUE_RANGE,
                                    INPUT_HIGH_OPEN, INPUT_LOW_OPEN_PCT, INPUT_CLOSE_HIGH_PCT}) {
        const std::vector<double> inputs = Inputs(code, bars);
        EXPECT_EQ(inputs[1], 0.0) << "code " << code;
    }
}

TEST(CalcInputTest, AtrPercentWaitsForAFullWindowOfTrueRanges) {
    // The window is 20 true ranges (the setting's default); each is 2 here, on a close of 10.
    std::vector<TestBar> bars;
    for (int i = 0; i < 23; ++i) bars.push_back({10, 10, 11, 9, 0, 45293 + i});
    const std::vector<double> inputs = Inputs(INPUT_ATR_PCT, bars);
    for (size_t bar = 1; bar <= 20; ++bar) EXPECT_EQ(inputs[bar - 1], 0.0) << bar;
    EXPECT_NEAR(inputs[20], 20.0, 1e-9);  // bar 21: the window holds the ranges of bars 2 to 21
    EXPECT_NEAR(inputs[22], 20.0, 1e-9);
}

}  // namespace
}  // namespace jov::indicators::test
