#include "common/grid/jov_chart.h"

IMPLEMENT_DYNCREATE(CjovBCGPChart, jov::ui::CBCGPChartVisualObject)
