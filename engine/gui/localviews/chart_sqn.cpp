/*
 * Sets up two charts on a common base: the market type chart and a fixed demonstration. SetupChart
 * works on whatever series the chart already holds, taking the first as SQN and the second as
 * volatility, so they must exist before the call for their axes to be bound. BuildSampleSQNChart
 * brings its own points and fills a CChartTest from outside the class. Both clear the chart's
 * objects before adding their own and end with SetDirty, and both build shaded areas through
 * RangeObject and axis titles through NameAxis.
 */
#include "engine/gui/localviews/chart_sqn.h"

#include <utility>

IMPLEMENT_DYNCREATE(CChartSQN, CjovBCGPChart)
IMPLEMENT_DYNCREATE(CChartTest, CjovBCGPChart)

using jov::ui::CBCGPBrush;
using jov::ui::CBCGPChartAxis;
using jov::ui::CBCGPChartObject;
using jov::ui::ChartObjectKind;
using jov::ui::kChartAxisX;
using jov::ui::kChartAxisY;

namespace {

constexpr double kSplitPercent = 50;
constexpr int kSplitGapPixels = 10;
constexpr int kSplineCurve = 3;
constexpr int kCurve = 2;
constexpr int kDashStyle = 3;

// A horizontal range spans values from `from` to `to`; with `horizontal` false the same two
// numbers bound a vertical strip.
CBCGPChartObject RangeObject(double from, double to, bool horizontal, const CBCGPBrush& fill) {
    CBCGPChartObject range;
    range.kind = ChartObjectKind::Range;
    range.horizontal = horizontal;
    range.from = from;
    range.to = to;
    range.fill = fill;
    return range;
}

// The axis itself is shown in either case; `nameShown` decides only about its title.
void NameAxis(CBCGPChartAxis& axis, const wchar_t* name, bool nameShown) {
    axis.name = name;
    axis.nameShown = nameShown;
    axis.shown = true;
}

}  // namespace

void CChartSQN::SetupChart() {
    SetChartTitle(kTitle);
    ShowChartTitle(true);
    SetLegendPosition(jov::ui::kLegendRight);

    // Without this a second call would pile five more bands on the old ones, and m_bands would
    // know only the newest.
    RemoveAllChartObjects();
    for (size_t i = 0; i < kBands.size(); ++i) {
        m_bandBrushes[i] = CBCGPBrush{kBands[i].colour, kBands[i].gradientStyle, kBandOpacity};
        // Brush, band and object index share the same i: entry 0 shades 1.5 to 3.0, and its place
        // among the objects lands in m_bands[0].
        m_bands[i] = AddChartObject(RangeObject(kBands[i].lower, kBands[i].upper, true, m_bandBrushes[i]));
    }

    // The index starts at -1 and is kept after the first split, so a later call reuses that axis
    // instead of halving the vertical axis again.
    if (m_nSQNAxis < 0) m_nSQNAxis = SplitAxis(kChartAxisY, kSplitPercent, kSplitGapPixels, true);
    NameAxis(*GetAxis(m_nSQNAxis), kSQNAxisName, true);
    NameAxis(*GetAxis(kChartAxisY), kVolatilityAxisName, true);

    // With no series yet both bindings are skipped; calling SetupChart again once the data is
    // there makes them.
    if (GetSeriesCount() > 0) {
        BindSeriesToAxis(0, m_nSQNAxis);
        SetCurveType(0, kSplineCurve);
    }
    if (GetSeriesCount() > 1) BindSeriesToAxis(1, kChartAxisY);

    CBCGPChartAxis& x = *GetAxis(kChartAxisX);
    NameAxis(x, L"X Axis", false);
    x.interlaced = false;
    x.gridLines = false;
    SetDirty();
}

void BuildSampleSQNChart(CChartTest& chart) {
    static constexpr double kFirst[28] = {1.0, 2.2, 3.1, 2.6, 4.0, 4.8, 4.1, 5.5, 6.2, 5.9,
                                          6.8, 7.4, 6.9, 6.1, 5.2, 4.4, 4.9, 5.8, 6.6, 7.1,
                                          7.9, 7.2, 6.4, 5.6, 4.7, 3.9, 3.2, 2.5};
    static constexpr double kSecond[8] = {2.0, 3.5, 2.8, 4.6, 5.1, 4.2, 6.0, 5.4};
    chart.CleanUpChartData();
    chart.SetStrokeDashStyle(kDashStyle);
    chart.SetChartTitle(CChartSQN::kTitle);
    chart.ShowChartTitle(true);
    const int first = chart.CreateSeries(L"Series 1", kCurve);
    const int second = chart.CreateSeries(L"Series 2", kSplineCurve);
    // The series differ in length, 28 points against 8, so the second ends early.
    for (const double value : kFirst) chart.AddDataPoint(first, value);
    for (const double value : kSecond) chart.AddDataPoint(second, value);
    chart.SetLegendPosition(jov::ui::kLegendRight);

    CBCGPChartAxis& x = *chart.GetAxis(kChartAxisX);
    CBCGPChartAxis& y = *chart.GetAxis(kChartAxisY);
    NameAxis(x, L"X Axis", true);
    NameAxis(y, L"Y Axis", true);
    for (CBCGPChartAxis* axis : {&x, &y}) axis->gridLines = axis->interlaced = true;
    chart.ShowDataMarkers(true);
    chart.ShowDataLabels(true);

    chart.RemoveAllChartObjects();
    chart.m_rangeBrushes = {CBCGPBrush{RGB(65, 105, 225), 0, 0.2}, CBCGPBrush{RGB(255, 165, 0), 0, 0.3},
                            CBCGPBrush{RGB(46, 139, 87), 0, 0.3}};
    chart.AddChartObject(RangeObject(2, 6, true, chart.m_rangeBrushes[0]));
    chart.AddChartObject(RangeObject(6, 7.5, false, chart.m_rangeBrushes[1]));
    chart.AddChartObject(RangeObject(6, 7.5, true, chart.m_rangeBrushes[2]));
    chart.m_lineBrush = CBCGPBrush{RGB(178, 34, 34), 0, 1.0};
    chart.m_nLineDashStyle = kDashStyle;
    // Gives a horizontal line at 5 and a vertical one at 6.5; a line needs one position, so `to`
    // is left alone.
    for (const auto& [at, horizontal] : {std::pair{5.0, true}, std::pair{6.5, false}}) {
        CBCGPChartObject line;
        line.kind = ChartObjectKind::Line;
        line.horizontal = horizontal;
        line.from = at;
        line.fill = chart.m_lineBrush;
        line.lineWidth = 2;
        line.dashStyle = chart.m_nLineDashStyle;
        chart.AddChartObject(line);
    }
    const wchar_t* texts[] = {L"Range 2 - 6", L"Line at 5"};
    const double places[][2] = {{1, 5.8}, {15, 5.3}};
    // The loop runs to m_texts.size(), so `texts` and `places` need an entry for each element of
    // that array. A text uses `from` and `to` as its two coordinates, 1 and 5.8 for the first.
    for (size_t i = 0; i < chart.m_texts.size(); ++i) {
        CBCGPChartObject& text = chart.m_texts[i];
        text.kind = ChartObjectKind::Text;
        text.text = texts[i];
        text.from = places[i][0];
        text.to = places[i][1];
        text.fill = CBCGPBrush{RGB(0, 0, 0), 0, 1.0};
        chart.AddChartObject(text);
    }
    chart.SetDirty();
}
