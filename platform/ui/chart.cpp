#include "platform/ui/chart.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/ui/toolkit.h"
#include "platform/ui/toolkit_faces.h"

namespace jov::ui {

namespace {

// Room around the plot: value labels to the left of it, category labels under it, a little air
// above and to the right; an axis name shown takes one more line.
constexpr int kValueLabelWidth = 48;
constexpr int kPlotTopMargin = 6;
constexpr int kPlotRightMargin = 12;
constexpr int kLegendWidth = 130;
constexpr int kGap = 4;

LONG Round(double value) { return static_cast<LONG>(std::lround(value)); }

}  // namespace

IMPLEMENT_DYNCREATE(CBCGPChartVisualObject, CObject)

CBCGPChartVisualObject::CBCGPChartVisualObject() {
    CBCGPChartAxis x;
    x.vertical = false;
    axes_.push_back(x);
    axes_.push_back(CBCGPChartAxis{});
}

int CBCGPChartVisualObject::CreateSeries(const CString& name, int curveType) {
    series_.push_back(CBCGPChartSeries{name, {}, curveType, kChartAxisY});
    return GetSeriesCount() - 1;
}

const CBCGPChartSeries* CBCGPChartVisualObject::GetSeries(int index) const {
    return index >= 0 && index < GetSeriesCount() ? &series_[static_cast<size_t>(index)] : nullptr;
}

bool CBCGPChartVisualObject::SetCurveType(int series, int curveType) {
    if (!GetSeries(series)) return false;
    series_[static_cast<size_t>(series)].curveType = curveType;
    return true;
}

bool CBCGPChartVisualObject::BindSeriesToAxis(int series, int verticalAxis) {
    const CBCGPChartAxis* axis = GetAxis(verticalAxis);
    if (!GetSeries(series) || !axis || !axis->vertical) return false;
    series_[static_cast<size_t>(series)].verticalAxis = verticalAxis;
    return true;
}

bool CBCGPChartVisualObject::AddDataPoint(int series, double value) {
    if (series < 0 || series >= GetSeriesCount()) return false;
    series_[static_cast<size_t>(series)].values.push_back(value);
    return true;
}

void CBCGPChartVisualObject::SetCategoryLabel(int category, const CString& label) {
    if (category < 0) return;
    if (static_cast<size_t>(category) >= categories_.size())
        categories_.resize(static_cast<size_t>(category) + 1);
    categories_[static_cast<size_t>(category)] = label;
}

void CBCGPChartVisualObject::CleanUpChartData() {
    series_.clear();
    categories_.clear();
}

CBCGPChartAxis* CBCGPChartVisualObject::GetAxis(int index) {
    return index >= 0 && index < GetAxisCount() ? &axes_[static_cast<size_t>(index)] : nullptr;
}

const CBCGPChartAxis* CBCGPChartVisualObject::GetAxis(int index) const {
    return index >= 0 && index < GetAxisCount() ? &axes_[static_cast<size_t>(index)] : nullptr;
}

int CBCGPChartVisualObject::SplitAxis(int verticalAxis, double percent, int gapPixels, bool newAtTop) {
    const CBCGPChartAxis* from = GetAxis(verticalAxis);
    if (!from || !from->vertical || percent <= 0 || percent >= 100 || gapPixels < 0) return -1;
    CBCGPChartAxis axis;
    axis.splitFrom = verticalAxis;
    axis.percent = percent;
    axis.gapPixels = gapPixels;
    axis.atTop = newAtTop;
    axes_.push_back(axis);
    return GetAxisCount() - 1;
}

int CBCGPChartVisualObject::AddChartObject(const CBCGPChartObject& object) {
    objects_.push_back(object);
    return static_cast<int>(objects_.size()) - 1;
}

std::vector<CBCGPChartObject> CBCGPChartVisualObject::GetHorizontalRanges(int verticalAxis) const {
    std::vector<CBCGPChartObject> ranges;
    for (const CBCGPChartObject& object : objects_)
        if (object.kind == ChartObjectKind::Range && object.horizontal && object.verticalAxis == verticalAxis)
            ranges.push_back(object);
    return ranges;
}

CBCGPChartVisualObject::Layout CBCGPChartVisualObject::LayoutIn(const RECT& area, int textHeight) const {
    Layout layout;
    RECT rest = area;
    if (IsChartTitleShown()) {
        layout.title = RECT{rest.left, rest.top + kGap, rest.right, rest.top + kGap + textHeight};
        rest.top = layout.title.bottom + kGap;
    }
    const LONG legendHeight = static_cast<LONG>(series_.size()) * (textHeight + kGap) + kGap;
    if (!series_.empty()) switch (legendPosition_) {
            case kLegendRight:
            case kLegendTopRight:
                layout.legend = RECT{std::max(rest.left, rest.right - kLegendWidth), rest.top,
                                     rest.right - kGap, rest.top + legendHeight};
                if (legendPosition_ == kLegendRight) {
                    const LONG middle = (rest.top + rest.bottom - legendHeight) / 2;
                    layout.legend.top = std::max(rest.top, middle);
                    layout.legend.bottom = layout.legend.top + legendHeight;
                }
                rest.right = layout.legend.left - kGap;
                break;
            case kLegendLeft:
                layout.legend = RECT{rest.left + kGap, rest.top,
                                     std::min(rest.right, rest.left + kLegendWidth), rest.top + legendHeight};
                rest.left = layout.legend.right + kGap;
                break;
            case kLegendTop:
                layout.legend = RECT{rest.left, rest.top, rest.right, rest.top + textHeight + 2 * kGap};
                rest.top = layout.legend.bottom;
                break;
            case kLegendBottom:
                layout.legend = RECT{rest.left, rest.bottom - textHeight - 2 * kGap, rest.right, rest.bottom};
                rest.bottom = layout.legend.top;
                break;
            default:
                break;
        }
    if (kind_ == ChartKind::Pie) {
        layout.plot =
            RECT{rest.left + kGap, rest.top + kGap, std::max(rest.left + kGap + 1, rest.right - kGap),
                 std::max(rest.top + kGap + 1, rest.bottom - kGap)};
        return layout;
    }
    bool verticalNameShown = false;
    for (const CBCGPChartAxis& axis : axes_)
        if (axis.vertical && axis.shown && axis.nameShown) verticalNameShown = true;
    const CBCGPChartAxis& x = axes_[kChartAxisX];
    const LONG left = rest.left + kValueLabelWidth + (verticalNameShown ? textHeight + kGap : 0);
    const LONG bottom =
        rest.bottom - (x.shown ? textHeight + kGap : 0) - (x.nameShown ? textHeight + kGap : 0);
    const LONG top = rest.top + kPlotTopMargin;
    const LONG right = rest.right - kPlotRightMargin;
    layout.plot = RECT{left, top, std::max(left + 1, right), std::max(top + 1, bottom)};
    return layout;
}

RECT CBCGPChartVisualObject::AxisRect(int verticalAxis, const RECT& plot) const {
    const CBCGPChartAxis* wanted = GetAxis(verticalAxis);
    if (!wanted || !wanted->vertical) return plot;
    // Every vertical axis starts with the whole plot; each split in order takes its share of the
    // axis it came from, which keeps the rest.
    std::vector<RECT> rects(axes_.size(), plot);
    for (size_t i = 0; i < axes_.size(); ++i) {
        const CBCGPChartAxis& axis = axes_[i];
        if (axis.splitFrom < 0) continue;
        RECT& from = rects[static_cast<size_t>(axis.splitFrom)];
        const LONG free = std::max<LONG>(0, from.bottom - from.top - axis.gapPixels);
        const LONG taken = Round(free * axis.percent / 100.0);
        RECT& made = rects[i];
        made = from;
        if (axis.atTop) {
            made.bottom = from.top + taken;
            from.top = made.bottom + axis.gapPixels;
        } else {
            made.top = from.bottom - taken;
            from.bottom = made.top - axis.gapPixels;
        }
    }
    return rects[static_cast<size_t>(verticalAxis)];
}

void CBCGPChartVisualObject::AxisRange(int verticalAxis, double& low, double& high) const {
    low = std::numeric_limits<double>::infinity();
    high = -low;
    auto take = [&](double value) {
        if (std::isfinite(value)) low = std::min(low, value), high = std::max(high, value);
    };
    for (const CBCGPChartSeries& series : series_)
        if (series.verticalAxis == verticalAxis)
            for (const double value : series.values) take(value);
    for (const CBCGPChartObject& object : objects_)
        if (object.horizontal && object.verticalAxis == verticalAxis &&
            object.kind != ChartObjectKind::Text) {
            take(object.from);
            if (object.kind == ChartObjectKind::Range) take(object.to);
        }
    // Columns stand on zero.
    if (kind_ == ChartKind::Column && low <= high) take(0);
    if (low > high) {
        low = 0;
        high = 1;
    }
}

LONG CBCGPChartVisualObject::ValueToY(int verticalAxis, double value, const RECT& plot) const {
    const RECT rect = AxisRect(verticalAxis, plot);
    double low = 0, high = 0;
    AxisRange(verticalAxis, low, high);
    const double span = high - low;
    const double share = span > 0 ? std::clamp((value - low) / span, 0.0, 1.0) : 0.5;
    return Round(rect.bottom - 1 - (rect.bottom - 1 - rect.top) * share);
}

int CBCGPChartVisualObject::CategoryCount() const {
    size_t count = categories_.size();
    for (const CBCGPChartSeries& series : series_) count = std::max(count, series.values.size());
    return static_cast<int>(count);
}

LONG CBCGPChartVisualObject::CategoryToX(double category, const RECT& plot) const {
    const int count = CategoryCount();
    if (count < 2) return (plot.left + plot.right - 1) / 2;
    return Round(plot.left + (plot.right - 1 - plot.left) * category / (count - 1));
}

RECT CBCGPChartVisualObject::ObjectRect(const CBCGPChartObject& object, const RECT& plot) const {
    const double to = object.kind == ChartObjectKind::Range ? object.to : object.from;
    if (object.horizontal) {
        const LONG a = ValueToY(object.verticalAxis, object.from, plot);
        const LONG b = ValueToY(object.verticalAxis, to, plot);
        return RECT{plot.left, std::min(a, b), plot.right, std::max(a, b) + 1};
    }
    const LONG a = std::clamp(CategoryToX(object.from, plot), plot.left, plot.right - 1);
    const LONG b = std::clamp(CategoryToX(to, plot), plot.left, plot.right - 1);
    const RECT axis = AxisRect(object.verticalAxis, plot);
    return RECT{std::min(a, b), axis.top, std::max(a, b) + 1, axis.bottom};
}

std::vector<POINT> CBCGPChartVisualObject::SeriesPoints(int series, const RECT& plot) const {
    const CBCGPChartSeries* shown = GetSeries(series);
    if (!shown) return {};
    std::vector<POINT> points;
    for (size_t i = 0; i < shown->values.size(); ++i)
        if (std::isfinite(shown->values[i]))
            points.push_back(POINT{CategoryToX(static_cast<double>(i), plot),
                                   ValueToY(shown->verticalAxis, shown->values[i], plot)});
    return shown->IsSmoothed() ? SmoothCurve(points, 8) : points;
}

std::vector<std::vector<POINT>> CBCGPChartVisualObject::SeriesLines(const RECT& plot) const {
    std::vector<std::vector<POINT>> lines;
    for (int i = 0; i < GetSeriesCount(); ++i) {
        std::vector<POINT> points;
        const CBCGPChartSeries& series = series_[static_cast<size_t>(i)];
        for (size_t p = 0; p < series.values.size(); ++p)
            if (std::isfinite(series.values[p]))
                points.push_back(POINT{CategoryToX(static_cast<double>(p), plot),
                                       ValueToY(series.verticalAxis, series.values[p], plot)});
        lines.push_back(std::move(points));
    }
    return lines;
}

std::vector<POINT> SmoothCurve(const std::vector<POINT>& points, int steps) {
    if (points.size() < 3 || steps < 2) return points;
    std::vector<POINT> curve;
    auto at = [&](long i) {
        return points[static_cast<size_t>(std::clamp<long>(i, 0, static_cast<long>(points.size()) - 1))];
    };
    for (long i = 0; i + 1 < static_cast<long>(points.size()); ++i) {
        const POINT p0 = at(i - 1), p1 = at(i), p2 = at(i + 1), p3 = at(i + 2);
        for (int s = 0; s < steps; ++s) {
            const double t = static_cast<double>(s) / steps, t2 = t * t, t3 = t2 * t;
            auto blend = [&](double a, double b, double c, double d) {
                return 0.5 * (2 * b + (c - a) * t + (2 * a - 5 * b + 4 * c - d) * t2 +
                              (3 * b - a - 3 * c + d) * t3);
            };
            curve.push_back(
                POINT{Round(blend(p0.x, p1.x, p2.x, p3.x)), Round(blend(p0.y, p1.y, p2.y, p3.y))});
        }
    }
    curve.push_back(points.back());
    return curve;
}

CBCGPChartCtrl::CBCGPChartCtrl() = default;

CBCGPChartCtrl::~CBCGPChartCtrl() { Destroy(); }

bool CBCGPChartCtrl::CreateCustomChart(CRuntimeClass* chartClass) {
    if (!chartClass || !chartClass->IsDerivedFrom(RUNTIME_CLASS(CBCGPChartVisualObject))) return false;
    CObject* made = chartClass->CreateObject();
    if (!made) return false;
    chart_.reset(static_cast<CBCGPChartVisualObject*>(made));
    Redraw();
    return true;
}

CBCGPChartVisualObject* CBCGPChartCtrl::GetChart() {
    if (!chart_) chart_ = std::make_unique<CBCGPChartVisualObject>();
    return chart_.get();
}

bool CBCGPChartCtrl::Adopt(Face* face) {
    face_ = face;
    if (face_) face_->ShowFace(true);
    return face_ != nullptr;
}

bool CBCGPChartCtrl::Create(const CString& title, const RECT& rect) {
    if (face_ || !OnToolkitThread()) return false;
    return Adopt(Faces().MakeChart(*this, title, rect));
}

bool CBCGPChartCtrl::Create(HostWindow host) {
    if (face_ || !host.IsSet() || !OnToolkitThread()) return false;
    return Adopt(Faces().MakeChildChart(*this, host));
}

void CBCGPChartCtrl::Redraw() {
    if (face_) face_->Redraw();
}

bool CBCGPChartCtrl::GetScreenRect(RECT& rect) const {
    if (!face_) return false;
    rect = face_->GetScreenRect();
    return true;
}

void CBCGPChartCtrl::Destroy() {
    if (!face_) return;
    Face* face = face_;
    face_ = nullptr;
    face->Detach();
    face->DestroyFace();
}

int CBCGPVisualContainer::AddGauge(CBCGPTextGaugeImpl gauge) {
    gauges_.push_back(std::move(gauge));
    return static_cast<int>(gauges_.size()) - 1;
}

int CBCGPVisualContainer::AddChart(std::unique_ptr<CBCGPChartVisualObject> chart) {
    if (!chart) return -1;
    charts_.push_back(CBCGPContainerChart{std::move(chart), RECT{}});
    return static_cast<int>(charts_.size()) - 1;
}

void CBCGPVisualContainer::RemoveAll() {
    gauges_.clear();
    charts_.clear();
}

CBCGPVisualContainerCtrl::~CBCGPVisualContainerCtrl() { Destroy(); }

bool CBCGPVisualContainerCtrl::Create(HostWindow host) {
    if (face_ || !host.IsSet() || !OnToolkitThread()) return false;
    face_ = Faces().MakeVisualContainer(*this, host);
    return face_ != nullptr;
}

void CBCGPVisualContainerCtrl::Redraw() {
    if (face_) face_->Redraw();
}

void CBCGPVisualContainerCtrl::Destroy() {
    if (!face_) return;
    Face* face = face_;
    face_ = nullptr;
    face->Release();
}

}  // namespace jov::ui
