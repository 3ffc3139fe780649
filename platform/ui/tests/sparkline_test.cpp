#include "platform/ui/sparkline.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/ui/chart.h"

namespace {

std::vector<std::pair<LONG, LONG>> Pairs(const std::vector<POINT>& points) {
    std::vector<std::pair<LONG, LONG>> pairs;
    for (const POINT& p : points) pairs.emplace_back(p.x, p.y);
    return pairs;
}

TEST(LineThroughValues, SpreadsAcrossTheRectangleLowestAtTheBottom) {
    const RECT cell{10, 20, 51, 31};  // 41 wide, 11 high: x 10..50, y 20..30
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct {
        std::vector<double> values;
        std::vector<std::pair<LONG, LONG>> line;
    } cases[] = {
        {{1, 3, 2}, {{10, 30}, {30, 20}, {50, 25}}},
        {{5, 5}, {{10, 25}, {50, 25}}},       // all equal: across the middle
        {{1, nan, 3}, {{10, 30}, {50, 20}}},  // not a number: left out
        {{7}, {}},                            // one value draws no line
        {{}, {}},
    };
    for (const auto& c : cases) EXPECT_EQ(Pairs(jov::ui::LineThroughValues(cell, c.values)), c.line);
    EXPECT_TRUE(jov::ui::LineThroughValues(RECT{0, 0, 0, 10}, {1, 2}).empty()) << "no room";
    EXPECT_EQ(Pairs(jov::ui::LineThroughValues(cell, {2, 3}, 0, 4)),
              (std::vector<std::pair<LONG, LONG>>{{10, 25}, {50, 23}}))
        << "on the caller's scale";
}

TEST(ChartTest, SeriesShareOneScaleAndTheControlMakesItsChartByClass) {
    jov::ui::CBCGPChartCtrl control;
    jov::ui::CBCGPChartVisualObject* chart = control.GetChart();
    ASSERT_NE(chart, nullptr);
    EXPECT_TRUE(chart->IsKindOf(RUNTIME_CLASS(jov::ui::CBCGPChartVisualObject)));
    const int equity = chart->CreateSeries(L"Equity");
    const int drawdown = chart->CreateSeries(L"Drawdown");
    EXPECT_FALSE(chart->AddDataPoint(5, 1.0));
    for (const double v : {0.0, 10.0}) chart->AddDataPoint(equity, v);
    for (const double v : {5.0, 5.0}) chart->AddDataPoint(drawdown, v);
    const std::vector<std::vector<POINT>> lines = chart->SeriesLines(RECT{0, 0, 11, 11});
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(Pairs(lines[0]), (std::vector<std::pair<LONG, LONG>>{{0, 10}, {10, 0}}));
    EXPECT_EQ(Pairs(lines[1]), (std::vector<std::pair<LONG, LONG>>{{0, 5}, {10, 5}}));
    chart->CleanUpChartData();
    EXPECT_EQ(chart->GetSeriesCount(), 0);

    EXPECT_FALSE(control.CreateCustomChart(RUNTIME_CLASS(CObject))) << "not a chart class";
    EXPECT_EQ(control.GetChart(), chart);
    EXPECT_FALSE(control.Create(L"Chart", RECT{0, 0, 100, 100})) << "off the toolkit's thread";
}

}  // namespace
