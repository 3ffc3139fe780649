#pragma once
// The program's own chart classes: windows that show a chart use them as the UI pack's chart
// control and chart object (the control makes its chart by run-time class).

#include "platform/ui/chart.h"

class CjovBCGPChart : public jov::ui::CBCGPChartVisualObject {
    DECLARE_DYNCREATE(CjovBCGPChart)
};

class CjovBCGPChartCtrl : public jov::ui::CBCGPChartCtrl {};
