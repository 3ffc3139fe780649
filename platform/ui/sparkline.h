#pragma once
// The UI pack's small trend charts: a sparkline cell item holding its data points, and the line
// through them as it is drawn inside a rectangle. No display is needed for either; the grid view
// draws the line.

#include <vector>

#include "platform/win/win_types.h"

namespace jov::ui {

struct CBCGPGridSparklineDataPoint {
    double value = 0;
};

class CBCGPGridSparklineItem {
  public:
    // The pack's sparkline types; the grids use the first, a line.
    enum SparklineType { SparklineTypeLine = 0 };

    explicit CBCGPGridSparklineItem(SparklineType type = SparklineTypeLine) : type_(type) {}
    virtual ~CBCGPGridSparklineItem() = default;

    SparklineType GetType() const { return type_; }
    void AddData(double value) { points_.push_back({value}); }
    void SetData(std::vector<CBCGPGridSparklineDataPoint> points) { points_ = std::move(points); }
    void RemoveAllData() { points_.clear(); }
    const std::vector<CBCGPGridSparklineDataPoint>& GetData() const { return points_; }

  private:
    SparklineType type_;
    std::vector<CBCGPGridSparklineDataPoint> points_;
};

// The points of a line through the values inside the rectangle: spread evenly from its left to
// its right edge, the lowest value on the bottom edge and the highest on the top (all equal:
// across the middle). Values that are not finite are left out; fewer than two values give no
// line.
std::vector<POINT> LineThroughValues(const RECT& rect, const std::vector<double>& values);
// The same on a scale of the caller's: low on the bottom edge, high on the top.
std::vector<POINT> LineThroughValues(const RECT& rect, const std::vector<double>& values, double low,
                                     double high);

}  // namespace jov::ui
