// The chart without a display: where a split vertical axis draws, the scale each axis takes from
// its series and ranges, where a band lands, the curves of the smoothed series, and the plot's
// room beside the title and the legend.

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "platform/ui/chart.h"

namespace {

using jov::ui::CBCGPChartObject;
using jov::ui::CBCGPChartVisualObject;
using jov::ui::ChartObjectKind;
using jov::ui::kChartAxisX;
using jov::ui::kChartAxisY;

bool SameRect(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

CBCGPChartObject Band(double from, double to, int axis = kChartAxisY) {
    CBCGPChartObject band;
    band.from = from;
    band.to = to;
    band.verticalAxis = axis;
    return band;
}

TEST(ChartAxesTest, ASplitTakesItsShareAboveOrBelowWithTheGapBetween) {
    const RECT plot{0, 0, 100, 210};
    struct Case {
        double percent;
        int gap;
        bool atTop;
        RECT made, rest;
    };
    const Case cases[] = {
        {50, 10, true, {0, 0, 100, 100}, {0, 110, 100, 210}},
        {50, 10, false, {0, 110, 100, 210}, {0, 0, 100, 100}},
        {25, 10, true, {0, 0, 100, 50}, {0, 60, 100, 210}},
        {50, 0, true, {0, 0, 100, 105}, {0, 105, 100, 210}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.percent << " " << c.gap << " " << c.atTop);
        CBCGPChartVisualObject chart;
        const int made = chart.SplitAxis(kChartAxisY, c.percent, c.gap, c.atTop);
        ASSERT_EQ(made, 2);
        EXPECT_TRUE(SameRect(chart.AxisRect(made, plot), c.made));
        EXPECT_TRUE(SameRect(chart.AxisRect(kChartAxisY, plot), c.rest));
        EXPECT_TRUE(SameRect(chart.AxisRect(kChartAxisX, plot), plot))
            << "the horizontal axis spans the plot";
    }
    CBCGPChartVisualObject chart;
    EXPECT_EQ(chart.SplitAxis(kChartAxisX, 50, 10, true), -1) << "only a vertical axis splits";
    EXPECT_EQ(chart.SplitAxis(kChartAxisY, 100, 10, true), -1);
    EXPECT_EQ(chart.SplitAxis(7, 50, 10, true), -1);
    EXPECT_EQ(chart.GetAxisCount(), 2);
}

TEST(ChartAxesTest, EachAxisScalesToItsOwnSeriesAndRangesAndBandsLandOnIt) {
    CBCGPChartVisualObject chart;
    const int top = chart.SplitAxis(kChartAxisY, 50, 10, true);
    const int upper = chart.CreateSeries(L"Upper", 3);
    const int lower = chart.CreateSeries(L"Lower");
    EXPECT_TRUE(chart.BindSeriesToAxis(upper, top));
    EXPECT_FALSE(chart.BindSeriesToAxis(lower, kChartAxisX)) << "a series binds to a vertical axis";
    EXPECT_FALSE(chart.BindSeriesToAxis(9, top));
    for (const double v : {2.0, 4.0}) chart.AddDataPoint(upper, v);
    for (const double v : {100.0, 200.0}) chart.AddDataPoint(lower, v);
    double low = 0, high = 0;
    chart.AxisRange(kChartAxisY, low, high);
    EXPECT_EQ(std::make_pair(low, high), std::make_pair(100.0, 200.0));
    chart.AddChartObject(Band(50, 120));
    chart.AddChartObject(Band(-1, 0, top));
    chart.AxisRange(kChartAxisY, low, high);
    EXPECT_EQ(std::make_pair(low, high), std::make_pair(50.0, 200.0)) << "a band widens its axis";
    chart.AxisRange(top, low, high);
    EXPECT_EQ(std::make_pair(low, high), std::make_pair(-1.0, 4.0));
    CBCGPChartVisualObject empty;
    empty.AxisRange(kChartAxisY, low, high);
    EXPECT_EQ(std::make_pair(low, high), std::make_pair(0.0, 1.0));
    CBCGPChartVisualObject columns;
    columns.SetChartKind(jov::ui::ChartKind::Column);
    columns.AddDataPoint(columns.CreateSeries(L"C"), 3.0);
    columns.AxisRange(kChartAxisY, low, high);
    EXPECT_EQ(std::make_pair(low, high), std::make_pair(0.0, 3.0)) << "columns stand on zero";

    const RECT plot{0, 0, 100, 210};  // the top axis rows 0..99, the primary rows 110..209
    EXPECT_EQ(chart.GetHorizontalRanges(kChartAxisY).size(), 1u);
    const RECT band = chart.ObjectRect(chart.GetChartObjects()[0], plot);
    // 50..120 of 50..200 on rows 110..209: 120 at 209 - 99 * 70 / 150.
    EXPECT_TRUE(SameRect(band, RECT{0, 163, 100, 210})) << band.top << " " << band.bottom;
    const RECT topBand = chart.ObjectRect(chart.GetChartObjects()[1], plot);
    EXPECT_TRUE(SameRect(topBand, RECT{0, 79, 100, 100})) << topBand.top << " " << topBand.bottom;
    const CBCGPChartObject outside = Band(500, 900);
    const RECT clamped = chart.ObjectRect(outside, plot);
    EXPECT_EQ(clamped.top, 110) << "beyond the axis' values a band keeps to the axis' edge";
    EXPECT_EQ(chart.ValueToY(top, 4.0, plot), 0);
    EXPECT_EQ(chart.ValueToY(kChartAxisY, 50.0, plot), 209);
}

TEST(ChartSeriesTest, CurveTypesTwoAndThreeAreSmoothedThroughTheirPoints) {
    for (const int curveType : {0, 1, 2, 3, 4}) {
        SCOPED_TRACE(curveType);
        CBCGPChartVisualObject chart;
        const int series = chart.CreateSeries(L"S", curveType);
        for (const double v : {1.0, 3.0, 2.0, 5.0}) chart.AddDataPoint(series, v);
        const RECT plot{0, 0, 301, 401};
        const std::vector<POINT> raw = chart.SeriesLines(plot)[0];
        ASSERT_EQ(raw.size(), 4u);
        EXPECT_EQ(raw[1].x, 100);
        EXPECT_EQ(raw[1].y, 200);  // 3 of 1..5 on rows 0..400
        const std::vector<POINT> drawn = chart.SeriesPoints(series, plot);
        const bool smoothed = curveType == 2 || curveType == 3;
        EXPECT_EQ(chart.GetSeries(series)->IsSmoothed(), smoothed);
        EXPECT_EQ(drawn.size() > raw.size(), smoothed);
        for (const POINT& p : raw) {
            bool passes = false;
            for (const POINT& d : drawn) passes = passes || (d.x == p.x && d.y == p.y);
            EXPECT_TRUE(passes) << p.x << "," << p.y;
        }
    }
    EXPECT_EQ(jov::ui::SmoothCurve({POINT{0, 0}, POINT{10, 10}}, 8).size(), 2u) << "two points stay a line";
}

TEST(ChartLayoutTest, TitleAndLegendTakeRoomFromThePlotAndDataClearsButObjectsStay) {
    CBCGPChartVisualObject chart;
    const RECT area{0, 0, 600, 400};
    const RECT bare = chart.LayoutIn(area, 14).plot;
    chart.SetChartTitle(L"100 Day SQN");
    const CBCGPChartVisualObject::Layout titled = chart.LayoutIn(area, 14);
    EXPECT_GT(titled.plot.top, bare.top);
    EXPECT_GE(titled.plot.top, titled.title.bottom);
    chart.ShowChartTitle(false);
    EXPECT_FALSE(chart.IsChartTitleShown());
    EXPECT_EQ(chart.LayoutIn(area, 14).plot.top, bare.top);
    chart.ShowChartTitle(true);

    chart.CreateSeries(L"A");
    struct Case {
        int position;
        bool narrower, lower;
    };
    for (const Case& c :
         {Case{jov::ui::kLegendRight, true, false}, Case{jov::ui::kLegendTopRight, true, false},
          Case{jov::ui::kLegendBottom, false, true}, Case{jov::ui::kLegendNone, false, false}}) {
        SCOPED_TRACE(c.position);
        chart.SetLegendPosition(c.position);
        const CBCGPChartVisualObject::Layout layout = chart.LayoutIn(area, 14);
        EXPECT_EQ(layout.plot.right < titled.plot.right, c.narrower);
        EXPECT_EQ(layout.plot.bottom < titled.plot.bottom, c.lower);
        if (c.narrower) {
            EXPECT_LE(layout.plot.right, layout.legend.left);
        }
    }

    chart.SetCategoryLabel(2, L"03-Jan-25");
    EXPECT_EQ(chart.GetCategoryLabels().size(), 3u);
    chart.AddChartObject(Band(0, 1));
    chart.SplitAxis(kChartAxisY, 50, 10, true);
    chart.CleanUpChartData();
    EXPECT_EQ(chart.GetSeriesCount(), 0);
    EXPECT_TRUE(chart.GetCategoryLabels().empty());
    EXPECT_EQ(chart.GetChartObjects().size(), 1u);
    EXPECT_EQ(chart.GetAxisCount(), 3);
}

}  // namespace
