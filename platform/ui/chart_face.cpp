#include <wx/dcbuffer.h>
#include <wx/frame.h>
#include <wx/panel.h>

#include <algorithm>

#include "platform/ui/wx_face.h"

namespace jov::ui {

namespace {

const wxColour kSeriesColours[] = {wxColour(31, 119, 180), wxColour(214, 39, 40), wxColour(44, 160, 44),
                                   wxColour(255, 127, 14), wxColour(148, 103, 189)};

}  // namespace

}  // namespace jov::ui

namespace jov::ui {

class CBCGPChartCtrl::ToolkitFace final : public WxFace<CBCGPChartCtrl::Face, wxFrame> {
  public:
    ToolkitFace(const CString& title, const RECT& rect, CBCGPChartCtrl& owner)
        : WxFace(nullptr, wxID_ANY, Wx(title), wxPoint(rect.left, rect.top),
                 wxSize(rect.right - rect.left, rect.bottom - rect.top)),
          owner_(&owner) {
        panel_ = new wxPanel(this);
        panel_->SetBackgroundStyle(wxBG_STYLE_PAINT);
        panel_->Bind(wxEVT_PAINT, &ToolkitFace::OnPaint, this);
        panel_->Bind(wxEVT_SIZE, [this](wxSizeEvent& e) {
            panel_->Refresh();
            e.Skip();
        });
    }
    ~ToolkitFace() override {
        if (owner_) owner_->face_ = nullptr;
    }
    void Detach() override { owner_ = nullptr; }
    void Redraw() override { panel_->Refresh(); }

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

CBCGPChartCtrl::Face* faces::MakeChart(CBCGPChartCtrl& owner, const CString& title, const RECT& rect) {
    return new CBCGPChartCtrl::ToolkitFace(title, rect, owner);
}

}  // namespace jov::ui
