/*
 * Paints charts and visual containers with wxWidgets and supplies the windows that show them. A
 * paint event clears the window, then one shared routine asks the chart for its layout and draws
 * title, legend, axes, ranges, series and overlays in that order, so later steps cover earlier
 * ones. Pixel positions of the data come from the chart's own geometry methods. Windows and
 * controls point at each other: a control lets go by having its window forget it, and a dying
 * window clears the control's pointer. The factory functions at the end create the windows for the
 * controls.
 */
#include <wx/dcbuffer.h>
#include <wx/frame.h>
#include <wx/panel.h>

#include <algorithm>
#include <cmath>

#include "platform/ui/wx_face.h"

namespace jov::ui {

namespace {

// The palette is shared by the legend, the lines and columns and the pie's slices, so a series
// keeps its colour between the legend and the plot.
const wxColour kSeriesColours[] = {wxColour(31, 119, 180), wxColour(214, 39, 40), wxColour(44, 160, 44),
                                   wxColour(255, 127, 14), wxColour(148, 103, 189)};
// The windows are cleared with this colour and the tints are mixed against it, so both follow when
// it changes.
const wxColour kPlotBackground(255, 255, 255);

// A COLORREF holds red in its lowest byte, then green, then blue: 0x00332211 gives red 0x11, green
// 0x22 and blue 0x33.
int Red(COLORREF colour) { return static_cast<int>(colour & 0xFF); }
int Green(COLORREF colour) { return static_cast<int>((colour >> 8) & 0xFF); }
int Blue(COLORREF colour) { return static_cast<int>((colour >> 16) & 0xFF); }

// The palette repeats after its five entries: index 5 gets the first colour again, index 7 the
// third.
wxColour SeriesColour(size_t index) { return kSeriesColours[index % std::size(kSeriesColours)]; }

// A colour laid over the plot's white at an opacity: drawn so, a tint looks the same on every
// display, whether or not the toolkit blends.
wxColour OverBackground(COLORREF colour, double opacity) {
    // The clamp keeps the mixed channels within 0 to 255, so the cast to unsigned char below
    // cannot wrap.
    const double a = std::clamp(opacity, 0.0, 1.0);
    // Moves from the background towards the channel by the opacity: black at 0.25 over white gives
    // 255 - 255 * 0.25 = 191.25, rounded to 191.
    auto mix = [&](int channel, int background) {
        return static_cast<unsigned char>(std::lround(background + (channel - background) * a));
    };
    return wxColour(mix(Red(colour), kPlotBackground.Red()), mix(Green(colour), kPlotBackground.Green()),
                    mix(Blue(colour), kPlotBackground.Blue()));
}

// Turns a palette colour back into a COLORREF so that it can go through OverBackground like a
// brush colour.
COLORREF Ref(const wxColour& colour) { return RGB(colour.Red(), colour.Green(), colour.Blue()); }

// A RECT's right and bottom lie just outside it, so plain differences give the size: left 10 and
// right 30 make a width of 20.
wxRect WxRect(const RECT& rect) {
    return wxRect(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
}

// The pack's gradient styles are drawn as a fade from the full tint to half of it: vertical for
// the odd styles, horizontal for the even ones; style 0 is solid.
void FillBrush(wxDC& dc, const RECT& rect, const CBCGPBrush& brush) {
    // An empty or inverted rectangle, such as a range clipped away entirely, paints nothing.
    if (rect.right <= rect.left || rect.bottom <= rect.top) return;
    const wxColour full = OverBackground(brush.colour, brush.opacity);
    dc.SetPen(*wxTRANSPARENT_PEN);
    if (brush.gradientStyle == 0) {
        dc.SetBrush(wxBrush(full));
        dc.DrawRectangle(WxRect(rect));
        return;
    }
    const wxColour half = OverBackground(brush.colour, brush.opacity / 2);
    // The fade starts at the top or left edge: style 1 at opacity 0.8 runs from a 0.8 tint at the
    // top to a 0.4 tint at the bottom.
    dc.GradientFillLinear(WxRect(rect), full, half, brush.gradientStyle % 2 ? wxSOUTH : wxEAST);
}

// Every style other than 0 comes out as the same short dash.
wxPenStyle DashOf(int style) { return style == 0 ? wxPENSTYLE_SOLID : wxPENSTYLE_SHORT_DASH; }

wxString Number(double value) { return wxString::Format("%g", std::round(value * 100) / 100); }

void PaintLegend(wxDC& dc, const CBCGPChartVisualObject& chart, const RECT& legend, int lineHeight) {
    if (legend.right <= legend.left || chart.GetLegendPosition() == kLegendNone) return;
    // Legends at the top or bottom run in one row, the others in a column.
    const bool across = chart.GetLegendPosition() == kLegendTop || chart.GetLegendPosition() == kLegendBottom;
    int x = legend.left + 4, y = legend.top + 4;
    for (int i = 0; i < chart.GetSeriesCount(); ++i) {
        const wxString name = jov::ui::Wx(chart.GetSeries(i)->name);
        dc.SetPen(*wxTRANSPARENT_PEN);
        dc.SetBrush(wxBrush(SeriesColour(static_cast<size_t>(i))));
        // The swatch is a square of half the line height, set a quarter line down so that it is
        // centred on the text beside it.
        dc.DrawRectangle(x, y + lineHeight / 4, lineHeight / 2, lineHeight / 2);
        dc.SetTextForeground(*wxBLACK);
        dc.DrawText(name, x + lineHeight / 2 + 4, y);
        if (across)
            x += dc.GetTextExtent(name).x + lineHeight + 12;
        else
            y += lineHeight + 4;
    }
}

// Each slice's angle is its value's share of the total. Values that are negative, zero or not
// finite are left out of both the total and the slices, so the drawn slices still fill the circle.
void PaintPie(wxDC& dc, const CBCGPChartVisualObject& chart, const RECT& plot) {
    const CBCGPChartSeries* series = chart.GetSeries(0);
    if (!series) return;
    double total = 0;
    for (const double v : series->values)
        if (std::isfinite(v) && v > 0) total += v;
    // With nothing positive to show there is no pie, and the division by the total below is never
    // reached.
    if (total <= 0) return;
    // The largest square that fits the plot, centred in it, keeps the pie round.
    const int size = std::min(plot.right - plot.left, plot.bottom - plot.top);
    const int x = (plot.left + plot.right - size) / 2, y = (plot.top + plot.bottom - size) / 2;
    // wxWidgets measures angles counter-clockwise from three o'clock, so 90 is the top, and
    // counting down lays the slices clockwise. Values 1 and 3 give sweeps of 90 and 270 degrees:
    // the first slice runs from 90 to 0, the second from 0 to -270.
    double start = 90;
    for (size_t i = 0; i < series->values.size(); ++i) {
        const double v = series->values[i];
        if (!std::isfinite(v) || v <= 0) continue;
        const double sweep = 360 * v / total;
        dc.SetPen(*wxWHITE_PEN);
        // The colour follows the value's position in the series, so a skipped value uses up its
        // colour and the others keep theirs.
        dc.SetBrush(wxBrush(OverBackground(Ref(SeriesColour(i)), chart.GetSeriesOpacity() / 100.0)));
        dc.DrawEllipticArc(x, y, size, size, start - sweep, start);
        start -= sweep;
    }
}

void PaintAxes(wxDC& dc, const CBCGPChartVisualObject& chart, const RECT& plot, int lineHeight) {
    const CBCGPChartAxis& x = *chart.GetAxis(kChartAxisX);
    for (int a = 0; a < chart.GetAxisCount(); ++a) {
        const CBCGPChartAxis& axis = *chart.GetAxis(a);
        // The horizontal axis is drawn after this loop, since it works on categories rather than
        // on a range of values.
        if (!axis.vertical) continue;
        const RECT rect = chart.AxisRect(a, plot);
        double low = 0, high = 0;
        chart.AxisRange(a, low, high);
        constexpr int kSteps = 4;
        for (int s = 0; s <= kSteps; ++s) {
            // Five evenly spaced values from low to high: a range of 0 to 100 gives 0, 25, 50, 75
            // and 100. They are not moved to round numbers.
            const double value = low + (high - low) * s / kSteps;
            const LONG y = chart.ValueToY(a, value, plot);
            // Shades every other band, the first and third of the four, before the grid line at
            // the band's lower edge is drawn. Rows grow downwards, so the higher value's row is
            // the rectangle's top.
            if (axis.interlaced && s < kSteps && s % 2 == 0) {
                const LONG next = chart.ValueToY(a, low + (high - low) * (s + 1) / kSteps, plot);
                dc.SetPen(*wxTRANSPARENT_PEN);
                dc.SetBrush(wxBrush(wxColour(246, 246, 246)));
                dc.DrawRectangle(rect.left, next, rect.right - rect.left, y - next);
            }
            if (axis.gridLines) {
                dc.SetPen(wxPen(wxColour(225, 225, 225)));
                dc.DrawLine(rect.left, y, rect.right, y);
            }
            if (axis.shown) {
                const wxString label = Number(value);
                const wxSize extent = dc.GetTextExtent(label);
                dc.SetTextForeground(wxColour(80, 80, 80));
                // Right-aligned four pixels left of the axis and centred on the value's row.
                dc.DrawText(label, rect.left - extent.x - 4, y - extent.y / 2);
            }
        }
        if (axis.shown) {
            dc.SetPen(wxPen(wxColour(120, 120, 120)));
            dc.DrawLine(rect.left, rect.top, rect.left, rect.bottom);
        }
        if (axis.shown && axis.nameShown && !axis.name.IsEmpty()) {
            const wxString name = jov::ui::Wx(axis.name);
            const wxSize extent = dc.GetTextExtent(name);
            dc.SetTextForeground(*wxBLACK);
            // Text turned by 90 degrees runs upwards from its start, so the start lies half the
            // text's length below the axis' middle: rows 100 to 300 and a text 60 long start at
            // 230 and end at 170.
            dc.DrawRotatedText(name, plot.left - 48 - lineHeight - 4, (rect.top + rect.bottom + extent.x) / 2,
                               90);
        }
    }
    // The horizontal axis' stripes and grid lines: between categories, at most ten of them.
    int categories = static_cast<int>(chart.GetCategoryLabels().size());
    for (int i = 0; i < chart.GetSeriesCount(); ++i)
        categories = std::max(categories, static_cast<int>(chart.GetSeries(i)->values.size()));
    // Rounds up, so that the step grows once there are more than ten categories: 10 give a step of
    // 1, 11 a step of 2, and 25 a step of 3 with lines at 3, 6 and so on up to 24.
    const int step = std::max(1, (categories + 9) / 10);
    for (int c = 0; c + step < categories && (x.gridLines || x.interlaced); c += step) {
        const LONG from = chart.CategoryToX(c, plot), to = chart.CategoryToX(c + step, plot);
        if (x.interlaced && (c / step) % 2 == 1) {
            dc.SetPen(*wxTRANSPARENT_PEN);
            dc.SetBrush(wxBrush(wxColour(246, 246, 246)));
            dc.DrawRectangle(from, plot.top, to - from, plot.bottom - plot.top);
        }
        if (x.gridLines) {
            dc.SetPen(wxPen(wxColour(225, 225, 225)));
            dc.DrawLine(to, plot.top, to, plot.bottom);
        }
    }
    if (!x.shown) return;
    dc.SetPen(wxPen(wxColour(120, 120, 120)));
    dc.DrawLine(plot.left, plot.bottom, plot.right, plot.bottom);
    const std::vector<CString>& labels = chart.GetCategoryLabels();
    // Far enough left that the first label passes the overlap test below.
    int lastRight = -1000000;
    dc.SetTextForeground(wxColour(80, 80, 80));
    for (size_t c = 0; c < labels.size(); ++c) {
        const wxString label = jov::ui::Wx(labels[c]);
        const wxSize extent = dc.GetTextExtent(label);
        const LONG at = chart.CategoryToX(static_cast<double>(c), plot) - extent.x / 2;
        // A label needs six free pixels after the last one drawn. A skipped label does not move
        // lastRight, so the next one is measured against the text really on the screen.
        if (at < lastRight + 6) continue;  // labels that would overlap are left out
        dc.DrawText(label, at, plot.bottom + 3);
        lastRight = at + extent.x;
    }
    if (x.nameShown && !x.name.IsEmpty()) {
        const wxString name = jov::ui::Wx(x.name);
        dc.SetTextForeground(*wxBLACK);
        dc.DrawText(name, (plot.left + plot.right - dc.GetTextExtent(name).x) / 2,
                    plot.bottom + lineHeight + 6);
    }
}

// Draws either the ranges or everything else, as the flag says, so that the caller can put the
// series between the two passes.
void PaintObjects(wxDC& dc, const CBCGPChartVisualObject& chart, const RECT& plot, bool ranges) {
    for (const CBCGPChartObject& object : chart.GetChartObjects()) {
        if ((object.kind == ChartObjectKind::Range) != ranges) continue;
        const RECT rect = chart.ObjectRect(object, plot);
        switch (object.kind) {
            case ChartObjectKind::Range:
                FillBrush(dc, rect, object.fill);
                break;
            case ChartObjectKind::Line:
                dc.SetPen(wxPen(OverBackground(object.fill.colour, object.fill.opacity), object.lineWidth,
                                DashOf(object.dashStyle)));
                if (object.horizontal)
                    dc.DrawLine(rect.left, rect.top, rect.right, rect.top);
                else
                    dc.DrawLine(rect.left, rect.top, rect.left, rect.bottom);
                break;
            case ChartObjectKind::Text: {
                // A text uses `from` as its category position and `to` as its value; that point is
                // the text's top left corner.
                const LONG x = chart.CategoryToX(object.from, plot);
                const LONG y = chart.ValueToY(object.verticalAxis, object.to, plot);
                dc.SetTextForeground(
                    wxColour(Red(object.fill.colour), Green(object.fill.colour), Blue(object.fill.colour)));
                dc.DrawText(jov::ui::Wx(object.text), x, y);
                break;
            }
        }
    }
}

void PaintSeries(wxDC& dc, const CBCGPChartVisualObject& chart, const RECT& plot, int lineHeight) {
    const double opacity = chart.GetSeriesOpacity() / 100.0;
    // These points are unsmoothed and serve the columns, markers and value labels; the stroke of a
    // line chart fetches its own, possibly smoothed, points below.
    const std::vector<std::vector<POINT>> lines = chart.SeriesLines(plot);
    for (int i = 0; i < chart.GetSeriesCount(); ++i) {
        const wxColour colour = OverBackground(Ref(SeriesColour(static_cast<size_t>(i))), opacity);
        const std::vector<POINT>& points = lines[static_cast<size_t>(i)];
        if (chart.GetChartKind() == ChartKind::Column) {
            const int count = std::max<int>(1, static_cast<int>(points.size()));
            // Each category gets a slot, and the slot is shared by the series with one column's
            // width left over as a gap. A plot 600 wide with 5 points and 2 series has slots of
            // 100 and columns 33 wide.
            const int slot = std::max(2, (plot.right - plot.left) / (count + 1));
            const int width = std::max(1, slot / (chart.GetSeriesCount() + 1));
            // Columns grow from the row of zero, or from the nearest edge of the axis if zero lies
            // outside its range.
            const LONG base = chart.ValueToY(chart.GetSeries(i)->verticalAxis, 0.0, plot);
            dc.SetPen(*wxTRANSPARENT_PEN);
            dc.SetBrush(wxBrush(colour));
            for (const POINT& p : points) {
                // Half a column of the spare width goes before the first series, which centres the
                // group on the point: with a slot of 100 and a width of 33, two series start at x
                // - 34 and x - 1.
                const int left = p.x - slot / 2 + width * i + width / 2;
                // Taking the smaller row as the top lets negative values hang below the base, and
                // the minimum height of 1 keeps a zero value visible.
                dc.DrawRectangle(left, std::min(p.y, base), width, std::max<LONG>(1, std::abs(base - p.y)));
            }
        } else {
            const std::vector<POINT> line = chart.SeriesPoints(i, plot);
            dc.SetPen(wxPen(colour, 2, DashOf(chart.GetStrokeDashStyle())));
            for (size_t p = 1; p < line.size(); ++p)
                dc.DrawLine(line[p - 1].x, line[p - 1].y, line[p].x, line[p].y);
        }
        const CBCGPChartSeries& series = *chart.GetSeries(i);
        // Index into the raw values, moved past those that are not finite so that each point is
        // labelled with its own number: for 1, NaN, 3 the second point is labelled 3.
        size_t value = 0;
        for (const POINT& p : points) {
            while (value < series.values.size() && !std::isfinite(series.values[value])) ++value;
            if (chart.AreDataMarkersShown()) {
                dc.SetPen(wxPen(colour));
                dc.SetBrush(*wxWHITE_BRUSH);
                dc.DrawCircle(p.x, p.y, 3);
            }
            if (chart.AreDataLabelsShown() && value < series.values.size()) {
                const wxString label = Number(series.values[value]);
                dc.SetTextForeground(wxColour(60, 60, 60));
                dc.DrawText(label, p.x - dc.GetTextExtent(label).x / 2, p.y - lineHeight - 2);
            }
            ++value;
        }
    }
}

}  // namespace

// Draws the chart into the area: title, legend, interlacing and grid lines, the ranges behind
// the data, the series, the lines and texts over them, the axes' labels and names.
static CBCGPChartVisualObject::Layout PaintChart(wxDC& dc, const CBCGPChartVisualObject& chart,
                                                 const RECT& area) {
    // The font must be set before it is measured, because the layout is built on this line height.
    dc.SetFont(*wxNORMAL_FONT);
    const int lineHeight = dc.GetCharHeight();
    const CBCGPChartVisualObject::Layout layout = chart.LayoutIn(area, lineHeight);
    if (chart.IsChartTitleShown()) {
        wxFont bold = *wxNORMAL_FONT;
        bold.MakeBold();
        dc.SetFont(bold);
        const wxString title = jov::ui::Wx(chart.GetChartTitle());
        dc.SetTextForeground(*wxBLACK);
        dc.DrawText(title, (layout.title.left + layout.title.right - dc.GetTextExtent(title).x) / 2,
                    layout.title.top);
        // The legend and the axes measure and draw with the font left here, so the bold one must
        // not stay set.
        dc.SetFont(*wxNORMAL_FONT);
    }
    PaintLegend(dc, chart, layout.legend, lineHeight);
    if (chart.GetChartKind() == ChartKind::Pie) {
        PaintPie(dc, chart, layout.plot);
        // A pie has no axes, so axis scales and chart objects are not drawn for it.
        return layout;
    }
    PaintAxes(dc, chart, layout.plot, lineHeight);
    // Tints are opaque paint already mixed with white, so a range drawn after the series would
    // hide them.
    PaintObjects(dc, chart, layout.plot, true);
    PaintSeries(dc, chart, layout.plot, lineHeight);
    PaintObjects(dc, chart, layout.plot, false);
    return layout;
}

// The panel that paints one chart, filling its parent.
class CBCGPChartCtrl::Panel : public wxPanel {
  public:
    Panel(wxWindow* parent, CBCGPChartCtrl*& owner) : wxPanel(parent), owner_(owner) {
        // wxAutoBufferedPaintDC needs this style; it also stops the toolkit erasing the window
        // before each paint, which would flicker.
        SetBackgroundStyle(wxBG_STYLE_PAINT);
        Bind(wxEVT_PAINT, &Panel::OnPaint, this);
        Bind(wxEVT_SIZE, [this](wxSizeEvent& e) {
            // The whole layout depends on the size, so everything is repainted, not just the strip
            // newly uncovered.
            Refresh();
            e.Skip();
        });
    }

  private:
    void OnPaint(wxPaintEvent&) {
        // Made before the owner is checked: a paint handler has to create its paint DC even when
        // it draws nothing, or Windows keeps asking for the repaint.
        wxAutoBufferedPaintDC dc(this);
        dc.SetBackground(wxBrush(kPlotBackground));
        dc.Clear();
        if (!owner_) return;
        const wxSize size = GetClientSize();
        // Records the plot of this very paint for GetShownPlot, so callers see the geometry that
        // is on the screen.
        owner_->shownPlot_ = PaintChart(dc, *owner_->GetChart(), RECT{0, 0, size.x, size.y}).plot;
    }

    // A reference to the face's own pointer, not a copy: when Detach clears that pointer, the
    // panel sees null at its next paint and draws only the background.
    CBCGPChartCtrl*& owner_;
};

class CBCGPChartCtrl::ToolkitFace final : public WxFace<CBCGPChartCtrl::Face, wxFrame> {
  public:
    ToolkitFace(const CString& title, const RECT& rect, CBCGPChartCtrl& owner)
        : WxFace(nullptr, wxID_ANY, jov::ui::Wx(title), wxPoint(rect.left, rect.top),
                 wxSize(rect.right - rect.left, rect.bottom - rect.top)),
          owner_(&owner) {
        // A wxFrame stretches its only child over its client area, so the panel needs no size
        // handling here.
        panel_ = new Panel(this, owner_);
    }
    ~ToolkitFace() override {
        // When the window goes first, for instance because the user closes it, the control must
        // not keep a dangling pointer. After Detach the owner may be gone, so it is left alone.
        if (owner_) owner_->face_ = nullptr;
    }
    void Detach() override { owner_ = nullptr; }
    void Redraw() override { panel_->Refresh(); }
    RECT GetScreenRect() const override { return ScreenRectOf(*panel_); }

  private:
    CBCGPChartCtrl* owner_;
    Panel* panel_ = nullptr;
};

// The chart as a child of a tab page or pane, filling it.
class CBCGPChartCtrl::ChildFace final : public WxFace<CBCGPChartCtrl::Face, wxPanel> {
  public:
    ChildFace(CBCGPChartCtrl& owner, wxWindow* host)
        : WxFace(host, wxID_ANY, wxDefaultPosition, host->GetClientSize()), owner_(&owner) {
        panel_ = new Panel(this, owner_);
        // Unlike a frame, a plain panel does not stretch its child, so the chart's panel is
        // resized by hand.
        Bind(wxEVT_SIZE, [this](wxSizeEvent& e) {
            panel_->SetSize(GetClientSize());
            e.Skip();
        });
        // Gives the panel its size at once instead of waiting for the first size event.
        panel_->SetSize(GetClientSize());
    }
    ~ChildFace() override {
        if (owner_) owner_->face_ = nullptr;
    }
    void Detach() override { owner_ = nullptr; }
    void Redraw() override { panel_->Refresh(); }
    RECT GetScreenRect() const override { return ScreenRectOf(*panel_); }

  private:
    CBCGPChartCtrl* owner_;
    Panel* panel_ = nullptr;
};

// A single window for all gauges and charts of the container; the charts are drawn straight into
// it and get no windows of their own.
class CBCGPVisualContainerCtrl::ToolkitFace final : public wxPanel, public CBCGPVisualContainerCtrl::Face {
  public:
    ToolkitFace(CBCGPVisualContainerCtrl& owner, wxWindow* host)
        : wxPanel(host, wxID_ANY, wxDefaultPosition, host->GetClientSize()), owner_(&owner) {
        SetBackgroundStyle(wxBG_STYLE_PAINT);
        Bind(wxEVT_PAINT, &ToolkitFace::OnPaint, this);
        Bind(wxEVT_SIZE, [this](wxSizeEvent& e) {
            TakeSize();
            Refresh();
            e.Skip();
        });
        // Runs inside the constructor, so the owner's resize callback can be called before the
        // factory has returned this face.
        TakeSize();
    }
    ~ToolkitFace() override {
        if (owner_) owner_->face_ = nullptr;
    }
    void Release() override {
        // Cleared first so that the destructor leaves the control alone. Destroy deletes a child
        // window at once, so nothing may touch this object afterwards.
        owner_ = nullptr;
        Destroy();
    }
    void Redraw() override { Refresh(); }

  private:
    // The container's rectangle follows the client area; the owner lays its objects out again.
    void TakeSize() {
        if (!owner_) return;
        const wxSize size = GetClientSize();
        const RECT rect{0, 0, size.x, size.y};
        const RECT& was = owner_->container_.GetRect();
        // Size events that change nothing stop here, so the owner does not lay its objects out
        // again without need.
        if (rect.right == was.right && rect.bottom == was.bottom) return;
        // Set before the callback, which can then read the new rectangle from the container.
        owner_->container_.SetRect(rect);
        if (owner_->onResized_) owner_->onResized_();
    }
    void OnPaint(wxPaintEvent&) {
        wxAutoBufferedPaintDC dc(this);
        dc.SetBackground(wxBrush(kPlotBackground));
        dc.Clear();
        if (!owner_) return;
        const CBCGPVisualContainer& container = owner_->container_;
        for (const CBCGPTextGaugeImpl& gauge : container.GetGauges()) {
            wxFont font(wxFontInfo(gauge.fontSize).FaceName(jov::ui::Wx(gauge.fontName)).Bold(gauge.bold));
            dc.SetFont(font);
            dc.SetTextForeground(*wxBLACK);
            dc.DrawText(jov::ui::Wx(gauge.text), gauge.rect.left, gauge.rect.top);
        }
        for (const CBCGPContainerChart& chart : container.GetCharts()) {
            dc.SetPen(wxPen(wxColour(200, 200, 200)));
            dc.SetBrush(*wxTRANSPARENT_BRUSH);
            dc.DrawRectangle(WxRect(chart.rect));
            // Keeps long labels and titles inside the chart's rectangle; the border is drawn
            // before, outside this clipping.
            dc.SetClippingRegion(WxRect(chart.rect));
            PaintChart(dc, *chart.chart, chart.rect);
            // wxWidgets intersects a new clipping region with the current one, so without this the
            // next chart would be cut down to its overlap with this one.
            dc.DestroyClippingRegion();
        }
    }

    CBCGPVisualContainerCtrl* owner_;
};

// The bare pointer is deliberate: wxWidgets deletes its windows itself, so a caller must not
// delete the face.
CBCGPChartCtrl::Face* faces::MakeChart(CBCGPChartCtrl& owner, const CString& title, const RECT& rect) {
    return new CBCGPChartCtrl::ToolkitFace(title, rect, owner);
}

CBCGPChartCtrl::Face* faces::MakeChildChart(CBCGPChartCtrl& owner, HostWindow host) {
    return new CBCGPChartCtrl::ChildFace(owner, HostedIn(host));
}

CBCGPVisualContainerCtrl::Face* faces::MakeVisualContainer(CBCGPVisualContainerCtrl& owner, HostWindow host) {
    return new CBCGPVisualContainerCtrl::ToolkitFace(owner, HostedIn(host));
}

}  // namespace jov::ui
