#include "platform/ui/chart.h"

#include <wx/dcbuffer.h>
#include <wx/frame.h>
#include <wx/panel.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/ui/toolkit.h"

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

namespace {

wxString Wx(const CString& text) { return wxString(text.GetString()); }

const wxColour kSeriesColours[] = {wxColour(31, 119, 180), wxColour(214, 39, 40), wxColour(44, 160, 44),
                                   wxColour(255, 127, 14), wxColour(148, 103, 189)};

}  // namespace

class CBCGPChartCtrl::Face : public wxFrame {
  public:
    Face(const CString& title, const RECT& rect, CBCGPChartCtrl& owner)
        : wxFrame(nullptr, wxID_ANY, Wx(title), wxPoint(rect.left, rect.top),
                  wxSize(rect.right - rect.left, rect.bottom - rect.top)),
          owner_(&owner) {
        panel_ = new wxPanel(this);
        panel_->SetBackgroundStyle(wxBG_STYLE_PAINT);
        panel_->Bind(wxEVT_PAINT, &Face::OnPaint, this);
        panel_->Bind(wxEVT_SIZE, [this](wxSizeEvent& e) {
            panel_->Refresh();
            e.Skip();
        });
    }
    ~Face() override {
        if (owner_) owner_->face_ = nullptr;
    }
    void Detach() { owner_ = nullptr; }
    void Redraw() { panel_->Refresh(); }

  private:
    void OnPaint(wxPaintEvent&) {
        wxAutoBufferedPaintDC dc(panel_);
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        if (!owner_) return;
        const CBCGPChartVisualObject* chart = owner_->GetChart();
        const wxSize size = panel_->GetClientSize();
        int top = 8;
        if (!chart->GetChartTitle().IsEmpty()) {
            const wxString title = Wx(chart->GetChartTitle());
            const wxSize extent = dc.GetTextExtent(title);
            dc.DrawText(title, (size.x - extent.x) / 2, top);
            top += extent.y + 6;
        }
        const RECT plot{12, top, std::max(13, size.x - 12), std::max(top + 1, size.y - 12)};
        dc.SetPen(wxPen(wxColour(160, 160, 160)));
        dc.SetBrush(*wxTRANSPARENT_BRUSH);
        dc.DrawRectangle(plot.left, plot.top, plot.right - plot.left, plot.bottom - plot.top);
        const std::vector<std::vector<POINT>> lines = chart->SeriesLines(plot);
        for (size_t i = 0; i < lines.size(); ++i) {
            dc.SetPen(wxPen(kSeriesColours[i % std::size(kSeriesColours)], 2));
            for (size_t p = 1; p < lines[i].size(); ++p)
                dc.DrawLine(lines[i][p - 1].x, lines[i][p - 1].y, lines[i][p].x, lines[i][p].y);
        }
    }

    CBCGPChartCtrl* owner_;
    wxPanel* panel_ = nullptr;
};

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
    face_ = new Face(title, rect, *this);
    face_->Show();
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
    face->Destroy();
}

}  // namespace jov::ui
