#pragma once
// CFloatingSQN: "JOV SQN View", the window about the SQN of the S&P 500 index: the list
// "SQN View", the chart "SQN Chart" that plots the list over its market-type bands, and two
// fixed demonstrations, "Test Chart" and "Multi Test" (a text and three small charts). Refresh
// empties the list, asks the engine for the index's SQN and average true range, and builds both
// charts again; Add Symbol goes on to the hidden frame's dialog.

#include <memory>

#include "common/grid/jov_chart.h"
#include "engine/gui/floating_tab_window.h"
#include "engine/gui/localviews/chart_sqn.h"
#include "engine/gui/localviews/grid_sqn.h"
#include "platform/ui/chart.h"

class CFloatingSQN : public CFloatingTabWindow {
  public:
    static constexpr UINT kTabWindowId = 1000;
    static constexpr UINT kGridId = 1;
    static constexpr UINT kSQNChartId = 2;
    static constexpr UINT kTestChartId = 3;
    static constexpr UINT kMultiTestId = 4;
    static constexpr UINT kRefreshCommand = 32930;
    static constexpr UINT kAddSymbolCommand = 32933;
    // The hidden frame's command that opens the Add Symbol dialog.
    static constexpr UINT kOpenAddSymbolCommand = 32867;
    enum Tab { kListTab = 0, kSQNChartTab = 1, kTestChartTab = 2, kMultiTestTab = 3 };

    // Without services the list asks the running engine.
    explicit CFloatingSQN(CSQNGridServices services = CSQNGridServices::FromEngine());
    ~CFloatingSQN() override;

    void Refresh();
    void CreateFaces() override;

    CGridSQN* GetGrid() const { return m_pGrid.get(); }
    CjovBCGPChartCtrl& GetSQNChartCtrl() { return m_wndSQNChart; }
    CChartSQN* GetSQNChart();
    CjovBCGPChartCtrl& GetTestChartCtrl() { return m_wndTestChart; }
    CChartTest* GetTestChart();
    jov::ui::CBCGPVisualContainerCtrl& GetMultiTest() { return m_wndMultiTest; }

    // Where the text and the three charts of "Multi Test" sit in the container's rectangle:
    // the text across the top, two charts side by side below it, the third under them across
    // the width; 10 pixels of margin everywhere.
    struct MultiTestRects {
        RECT gauge{};
        RECT charts[3]{};
    };
    static MultiTestRects LayoutMultiTestIn(const RECT& container);

  private:
    LRESULT OnCreate(WPARAM, LPARAM);
    void OnDestroy();
    void OnChangingActiveTab(int tab);
    void PostAddSymbols() { PostMessage(WM_COMMAND, kOpenAddSymbolCommand, 0); }
    void BuildMultiTest();
    // Places the multi test's objects in the container's rectangle and repaints it; nothing for
    // an empty container.
    void LayoutMultiTest();

    CSQNGridServices m_services;
    std::unique_ptr<CGridSQN> m_pGrid;
    CjovBCGPChartCtrl m_wndSQNChart;
    CjovBCGPChartCtrl m_wndTestChart;
    jov::ui::CBCGPVisualContainerCtrl m_wndMultiTest;

    DECLARE_MESSAGE_MAP()
};
