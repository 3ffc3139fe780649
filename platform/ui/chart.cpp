#include "platform/ui/chart.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/ui/toolkit.h"
#include "platform/ui/toolkit_faces.h"

namespace jov::ui {

IMPLEMENT_DYNCREATE(CBCGPChartVisualObject, CObject)

int CBCGPChartVisualObject::CreateSeries(const CString& name) {
    series_.push_back(CBCGPChartSeries{name, {}});
    return GetSeriesCount() - 1;
}

const CBCGPChartSeries* CBCGPChartVisualObject::GetSeries(int index) const {
    return index >= 0 && index < GetSeriesCount() ? &series_[static_cast<size_t>(index)] : nullptr;
}

bool CBCGPChartVisualObject::AddDataPoint(int series, double value) {
    if (series < 0 || series >= GetSeriesCount()) return false;
    series_[static_cast<size_t>(series)].values.push_back(value);
    return true;
}

std::vector<std::vector<POINT>> CBCGPChartVisualObject::SeriesLines(const RECT& plot) const {
    double low = std::numeric_limits<double>::infinity(), high = -low;
    for (const CBCGPChartSeries& series : series_)
        for (const double value : series.values)
            if (std::isfinite(value)) low = std::min(low, value), high = std::max(high, value);
    std::vector<std::vector<POINT>> lines;
    for (const CBCGPChartSeries& series : series_)
        lines.push_back(low <= high ? LineThroughValues(plot, series.values, low, high)
                                    : std::vector<POINT>{});
    return lines;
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

bool CBCGPChartCtrl::Create(const CString& title, const RECT& rect) {
    if (face_ || !OnToolkitThread()) return false;
    face_ = Faces().MakeChart(*this, title, rect);
    face_->ShowFace(true);
    return true;
}

void CBCGPChartCtrl::Redraw() {
    if (face_) face_->Redraw();
}

void CBCGPChartCtrl::Destroy() {
    if (!face_) return;
    Face* face = face_;
    face_ = nullptr;
    face->Detach();
    face->DestroyFace();
}

}  // namespace jov::ui
