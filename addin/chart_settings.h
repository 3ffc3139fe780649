#pragma once
// The chart-settings formula jov2ChartChangeSettings: sets the lower or upper end of an axis
// scale of a chart on a worksheet, or hands it back to automatic scaling. The add-in parses the
// arguments into a ChartSettingsRequest; the loader works on the chart through Excel's object
// model; the answer is the record's message.

#include "platform/excel/xlcall.h"

// The value that hands the chosen end of the scale back to automatic scaling.
inline constexpr double kAutomaticScale = -999.0;

LPXLOPER DispatchChartSettings(const char* sheet, const char* chart, const char* item, const double* value);
LPXLOPER12 DispatchChartSettings12(const char* sheet, const char* chart, const char* item,
                                   const double* value);
