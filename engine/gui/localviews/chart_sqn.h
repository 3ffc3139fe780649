#pragma once
// The charts of the SQN window. CChartSQN plots the list's SQN on an axis of its own above the
// volatility (ATR %) over five shaded bands that mark the market types; CChartTest is the fixed
// demonstration chart of the "Test Chart" tab, filled by BuildSampleSQNChart.

#include <array>

#include "common/grid/jov_chart.h"

class CChartSQN : public CjovBCGPChart {
    DECLARE_DYNCREATE(CChartSQN)

  public:
    struct MarketTypeBand {
        double lower;
        double upper;
        COLORREF colour;
        int gradientStyle;
    };
    static constexpr double kBandOpacity = 0.2;
    // Values below -1.5 and above 3.0 lie outside every band.
    static constexpr std::array<MarketTypeBand, 5> kBands = {{
        {1.5, 3.0, RGB(139, 0, 0), 4},        // dark red
        {0.3, 1.5, RGB(205, 133, 63), 3},     // peru
        {-1.5, -1.0, RGB(0, 100, 0), 3},      // dark green
        {-1.0, -0.3, RGB(173, 255, 47), 4},   // green-yellow
        {-0.3, 0.3, RGB(128, 128, 128), 18},  // grey
    }};
    static constexpr const wchar_t* kTitle = L"100 Day SQN";
    static constexpr const wchar_t* kSQNAxisName = L"SQN";
    static constexpr const wchar_t* kVolatilityAxisName = L"Volatility";

    // Title and legend, the five bands, the SQN axis split off the top half of the vertical
    // axis, the SQN series drawn as a curve on it and the volatility below; the horizontal axis
    // without grid lines or interlacing. Set up again, the chart keeps one set of bands and one
    // split.
    void SetupChart();
    int GetSQNAxis() const { return m_nSQNAxis; }
    int GetVolatilityAxis() const { return jov::ui::kChartAxisY; }
    const std::array<jov::ui::CBCGPBrush, 5>& GetBandBrushes() const { return m_bandBrushes; }
    // The bands' places among the chart's objects.
    const std::array<int, 5>& GetBands() const { return m_bands; }

  private:
    std::array<jov::ui::CBCGPBrush, 5> m_bandBrushes{};
    std::array<int, 5> m_bands{-1, -1, -1, -1, -1};
    int m_nSQNAxis = -1;
};

class CChartTest : public CjovBCGPChart {
    DECLARE_DYNCREATE(CChartTest)

  public:
    // The objects' fills, the dash style of the chart's strokes and lines, and the two texts.
    std::array<jov::ui::CBCGPBrush, 3> m_rangeBrushes{};
    jov::ui::CBCGPBrush m_lineBrush;
    int m_nLineDashStyle = 0;
    std::array<jov::ui::CBCGPChartObject, 2> m_texts{};
};

// The demonstration: two series of fixed points, named axes with grid lines and interlacing,
// markers and labels, three ranges, two dashed lines and two texts; everything before removed.
void BuildSampleSQNChart(CChartTest& chart);
