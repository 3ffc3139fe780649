#pragma once
// CYahooChartAnswer: the result of a Yahoo chart answer while it is read: one raw bar per
// timestamp (its day only), filled series by series, and the meta block when one came.

#include <memory>
#include <vector>

#include "engine/model/bars/historic_bar.h"
#include "engine/providers/yahoo/yahoo_chart_meta.h"
#include "platform/win/cstring.h"

class CJsonItem;

class CYahooChartAnswer {
  public:
    // The OLE day of a chart timestamp given in seconds, milliseconds, microseconds or
    // nanoseconds; 0 for a timestamp of 15000 or less.
    static double DayOfTimestamp(double timestamp);

    // Appends a bar with all values 0 for the timestamp.
    void AddTimestamp(double timestamp);
    // Gives the series' values in order to the bars ("close", "low", "open", "high", "volume",
    // "adjclose"; any other name fills the close); a null reads as 0, surplus values are
    // ignored. The item is freed.
    void FillSeries(const CString& name, std::unique_ptr<CJsonItem> array);

    std::vector<std::unique_ptr<CHistoricBar>> bars;
    std::unique_ptr<CYahooChartMeta> meta;
};
