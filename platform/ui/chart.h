#pragma once
// The UI pack's chart: a chart object (made by its run-time class so that a program can bring a
// class of its own) and the chart control, a window that draws it. The chart holds line and
// curve series bound to vertical axes, category labels, a title and a legend, axes that can be
// split so that each part of the plot has a scale of its own, and chart objects drawn with the
// data: ranges (bands across the plot), lines and texts. Where everything lands inside a
// rectangle is worked out here, without a display; the face only paints it.
//
// A visual container holds a text gauge and a few charts at rectangles its owner lays out.
// Without the toolkit the controls make no window.

#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "platform/ui/host_window.h"
#include "platform/ui/sparkline.h"
#include "platform/ui/window_face.h"
#include "platform/win/cstring.h"
#include "platform/win/object.h"
#include "platform/win/win_types.h"

namespace jov::ui {

// The two axes every chart has; a split adds further vertical axes after them.
inline constexpr int kChartAxisX = 0;
inline constexpr int kChartAxisY = 1;

// The pack's legend positions.
enum ChartLegendPosition {
    kLegendNone = 0,
    kLegendTop = 1,
    kLegendBottom = 2,
    kLegendLeft = 3,
    kLegendRight = 4,
    kLegendTopRight = 5
};

// What a chart draws its series as: lines (with curves), columns side by side, or one pie of
// the first series.
enum class ChartKind { Line, Column, Pie };

// A fill: colour, the pack's gradient style (0 solid) and opacity (0 clear to 1 opaque).
struct CBCGPBrush {
    COLORREF colour = RGB(0, 0, 0);
    int gradientStyle = 0;
    double opacity = 1.0;
};

struct CBCGPChartAxis {
    CString name;
    bool vertical = true;
    bool shown = true;
    bool nameShown = false;
    bool gridLines = true;
    bool interlaced = false;
    // A vertical axis made by a split: the axis it came from, its share of that axis' height in
    // per cent, the pixels left free between the two, and whether it sits above the other.
    int splitFrom = -1;
    double percent = 100;
    int gapPixels = 0;
    bool atTop = true;
};

struct CBCGPChartSeries {
    CString name;
    std::vector<double> values;
    // The pack's curve types; 2 and 3 (the spline kinds) are drawn smoothed.
    int curveType = 0;
    int verticalAxis = kChartAxisY;
    bool IsSmoothed() const { return curveType == 2 || curveType == 3; }
};

enum class ChartObjectKind { Range, Line, Text };

// Something drawn with the data. A horizontal range or line spans the plot's width between
// values of its vertical axis; a vertical one spans the plot's height between category
// positions (0 the first category). A text sits at a category position and a value.
struct CBCGPChartObject {
    ChartObjectKind kind = ChartObjectKind::Range;
    bool horizontal = true;
    double from = 0;
    double to = 0;
    int verticalAxis = kChartAxisY;
    CBCGPBrush fill;
    int lineWidth = 1;
    int dashStyle = 0;
    CString text;
};

class CBCGPChartVisualObject : public CObject {
    DECLARE_DYNCREATE(CBCGPChartVisualObject)

  public:
    CBCGPChartVisualObject();

    void SetChartTitle(const CString& title) { title_ = title; }
    const CString& GetChartTitle() const { return title_; }
    void ShowChartTitle(bool shown) { titleShown_ = shown; }
    bool IsChartTitleShown() const { return titleShown_ && !title_.IsEmpty(); }
    void SetLegendPosition(int position) { legendPosition_ = position; }
    int GetLegendPosition() const { return legendPosition_; }
    void SetChartKind(ChartKind kind) { kind_ = kind; }
    ChartKind GetChartKind() const { return kind_; }

    // A new empty series on the primary vertical axis; its index.
    int CreateSeries(const CString& name, int curveType = 0);
    int GetSeriesCount() const { return static_cast<int>(series_.size()); }
    // Null for an index the chart does not hold.
    const CBCGPChartSeries* GetSeries(int index) const;
    // False for a series or an axis the chart does not hold (a horizontal axis included).
    bool SetCurveType(int series, int curveType);
    bool BindSeriesToAxis(int series, int verticalAxis);
    // False for a series the chart does not hold.
    bool AddDataPoint(int series, double value);
    // The label of a category (a point's position), growing the list as needed.
    void SetCategoryLabel(int category, const CString& label);
    const std::vector<CString>& GetCategoryLabels() const { return categories_; }
    // Removes every series and category label; axes and chart objects stay.
    void CleanUpChartData();

    int GetAxisCount() const { return static_cast<int>(axes_.size()); }
    // Null for an axis the chart does not hold.
    CBCGPChartAxis* GetAxis(int index);
    const CBCGPChartAxis* GetAxis(int index) const;
    // Splits a vertical axis: a new axis takes the given share of its height (at the top or the
    // bottom), the gap between them; the new axis' index, -1 for an axis that cannot be split.
    int SplitAxis(int verticalAxis, double percent, int gapPixels, bool newAtTop);

    // A chart object; its index.
    int AddChartObject(const CBCGPChartObject& object);
    const std::vector<CBCGPChartObject>& GetChartObjects() const { return objects_; }
    void RemoveAllChartObjects() { objects_.clear(); }
    // The ranges that span the plot horizontally on a vertical axis, in the order added.
    std::vector<CBCGPChartObject> GetHorizontalRanges(int verticalAxis) const;

    // Line looks: the pack's dash style for the chart's strokes, markers and value labels at the
    // points, and the opacity of the series' fill and strokes in per cent.
    void SetStrokeDashStyle(int style) { dashStyle_ = style; }
    int GetStrokeDashStyle() const { return dashStyle_; }
    void ShowDataMarkers(bool shown) { markers_ = shown; }
    bool AreDataMarkersShown() const { return markers_; }
    void ShowDataLabels(bool shown) { labels_ = shown; }
    bool AreDataLabelsShown() const { return labels_; }
    void SetSeriesOpacity(int percent) { opacity_ = percent; }
    int GetSeriesOpacity() const { return opacity_; }
    // Whether something changed since the face last painted it.
    void SetDirty(bool dirty = true) { dirty_ = dirty; }
    bool IsDirty() const { return dirty_; }

    // Geometry. The rectangle where the data is plotted inside the chart's rectangle: below the
    // title line, beside or below the legend, inside a margin for the axes' labels and names.
    struct Layout {
        RECT title{};
        RECT legend{};
        RECT plot{};
    };
    Layout LayoutIn(const RECT& area, int textHeight) const;
    // The part of the plot a vertical axis draws in: the whole plot, or its share of a split.
    RECT AxisRect(int verticalAxis, const RECT& plot) const;
    // The values a vertical axis spans: the lowest and highest of its series' points and its
    // ranges' bounds (and zero for columns); 0 to 1 when it holds neither.
    void AxisRange(int verticalAxis, double& low, double& high) const;
    // The pixel row of a value on a vertical axis (outside its range clamped to its edges).
    LONG ValueToY(int verticalAxis, double value, const RECT& plot) const;
    // The pixel column of a category position (0 the first) across the plot.
    LONG CategoryToX(double category, const RECT& plot) const;
    // The rectangle a range object fills, clipped to its axis' part of the plot.
    RECT ObjectRect(const CBCGPChartObject& object, const RECT& plot) const;
    // A series' points in the plot on its axis' scale, one per category; smoothed series come as
    // the many short steps of a curve through those points.
    std::vector<POINT> SeriesPoints(int series, const RECT& plot) const;
    // Each series' points as SeriesPoints gives them, without smoothing.
    std::vector<std::vector<POINT>> SeriesLines(const RECT& plot) const;

  private:
    int CategoryCount() const;

    CString title_;
    bool titleShown_ = true;
    int legendPosition_ = kLegendRight;
    ChartKind kind_ = ChartKind::Line;
    std::vector<CBCGPChartSeries> series_;
    std::vector<CString> categories_;
    std::vector<CBCGPChartAxis> axes_;
    std::vector<CBCGPChartObject> objects_;
    int dashStyle_ = 0;
    bool markers_ = false;
    bool labels_ = false;
    int opacity_ = 100;
    bool dirty_ = true;
};

// A smooth curve through the points (Catmull-Rom), `steps` short lines between two points; the
// curve passes through every point given.
std::vector<POINT> SmoothCurve(const std::vector<POINT>& points, int steps);

class CBCGPChartCtrl {
  public:
    CBCGPChartCtrl();
    virtual ~CBCGPChartCtrl();
    CBCGPChartCtrl(const CBCGPChartCtrl&) = delete;
    CBCGPChartCtrl& operator=(const CBCGPChartCtrl&) = delete;

    // The chart becomes an object of the given class; false (the chart stays) for a class that is
    // not a creatable chart class.
    bool CreateCustomChart(CRuntimeClass* chartClass);
    // The chart shown, of the pack's own class unless a custom one was made.
    CBCGPChartVisualObject* GetChart();

    // A top-level window that draws the chart; false off the toolkit's thread.
    bool Create(const CString& title, const RECT& rect);
    // A child filling its host (a tab page); false without a host or off the toolkit's thread.
    bool Create(HostWindow host);
    bool IsCreated() const { return face_ != nullptr; }
    // Draws the chart again after its data changed.
    void Redraw();
    void Destroy();
    // The chart's window on the screen; false without a face.
    bool GetScreenRect(RECT& rect) const;
    // Where the face last plotted the data, in the chart window's client pixels (empty before
    // its first paint): the rectangle the chart's geometry places everything in.
    const RECT& GetShownPlot() const { return shownPlot_; }

    // The chart's window on the desktop, made by the toolkit's library.
    class Face : public WindowFace {
      public:
        // The owner is going: the window draws nothing more.
        virtual void Detach() = 0;
        virtual void Redraw() = 0;
        virtual RECT GetScreenRect() const = 0;
    };
    class ToolkitFace;
    class ChildFace;
    class Panel;

  private:
    bool Adopt(Face* face);

    Face* face_ = nullptr;  // owned by the toolkit once made
    RECT shownPlot_{};
    std::unique_ptr<CBCGPChartVisualObject> chart_;
};

// A text drawn at a rectangle of a visual container, in a font of its own.
struct CBCGPTextGaugeImpl {
    CString text;
    CString fontName;
    int fontSize = 10;
    bool bold = false;
    RECT rect{};
};

// A chart shown at a rectangle of a visual container.
struct CBCGPContainerChart {
    std::unique_ptr<CBCGPChartVisualObject> chart;
    RECT rect{};
};

class CBCGPVisualContainer {
  public:
    // The container's own rectangle: the face's client area, or headless what its owner gives.
    void SetRect(const RECT& rect) { rect_ = rect; }
    const RECT& GetRect() const { return rect_; }
    bool IsEmpty() const { return gauges_.empty() && charts_.empty(); }

    // Each returns its index among its kind.
    int AddGauge(CBCGPTextGaugeImpl gauge);
    int AddChart(std::unique_ptr<CBCGPChartVisualObject> chart);
    std::vector<CBCGPTextGaugeImpl>& GetGauges() { return gauges_; }
    const std::vector<CBCGPTextGaugeImpl>& GetGauges() const { return gauges_; }
    std::vector<CBCGPContainerChart>& GetCharts() { return charts_; }
    const std::vector<CBCGPContainerChart>& GetCharts() const { return charts_; }
    void RemoveAll();

  private:
    RECT rect_{};
    std::vector<CBCGPTextGaugeImpl> gauges_;
    std::vector<CBCGPContainerChart> charts_;
};

class CBCGPVisualContainerCtrl {
  public:
    CBCGPVisualContainerCtrl() = default;
    ~CBCGPVisualContainerCtrl();
    CBCGPVisualContainerCtrl(const CBCGPVisualContainerCtrl&) = delete;
    CBCGPVisualContainerCtrl& operator=(const CBCGPVisualContainerCtrl&) = delete;

    CBCGPVisualContainer& GetVisualContainer() { return container_; }
    // A child filling its host; false without a host or off the toolkit's thread. The face keeps
    // the container's rectangle to its client area and tells the owner when that changed.
    bool Create(HostWindow host);
    bool IsCreated() const { return face_ != nullptr; }
    void SetOnResized(std::function<void()> onResized) { onResized_ = std::move(onResized); }
    void Redraw();
    void Destroy();

    class Face {
      public:
        virtual void Release() = 0;
        virtual void Redraw() = 0;

      protected:
        ~Face() = default;
    };
    class ToolkitFace;

  private:
    Face* face_ = nullptr;  // owned by the toolkit once made
    CBCGPVisualContainer container_;
    std::function<void()> onResized_;
};

}  // namespace jov::ui
