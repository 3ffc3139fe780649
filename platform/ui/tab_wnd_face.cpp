#include <wx/dcbuffer.h>
#include <wx/settings.h>
#include <wx/sizer.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "platform/ui/resource_bitmaps.h"
#include "platform/ui/tab_wnd.h"
#include "platform/ui/wx_face.h"

namespace jov::ui {

// The strip of tabs along the top, drawn here (the toolkit's notebooks draw their own labels),
// and one page per tab below it, the active one shown.
class CBCGPTabWnd::ToolkitFace final : public wxPanel, public CBCGPTabWnd::Face {
  public:
    ToolkitFace(CBCGPTabWnd& owner, wxWindow* host)
        : wxPanel(host, wxID_ANY, wxDefaultPosition, host->GetClientSize()), owner_(&owner) {
        strip_ = new wxWindow(this, wxID_ANY);
        strip_->SetBackgroundStyle(wxBG_STYLE_PAINT);
        strip_->SetMinSize(wxSize(-1, StripHeight()));
        column_ = new wxBoxSizer(wxVERTICAL);
        column_->Add(strip_, 0, wxEXPAND);
        SetSizer(column_);
        strip_->Bind(wxEVT_PAINT, [this](wxPaintEvent&) { PaintStrip(); });
        strip_->Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent& event) { Press(event.GetPosition()); });
        strip_->Bind(wxEVT_LEFT_UP, [this](wxMouseEvent& event) { Drop(event.GetPosition()); });
        strip_->Bind(wxEVT_MOUSE_CAPTURE_LOST, [this](wxMouseCaptureLostEvent&) { pressed_ = -1; });
        strip_->Bind(wxEVT_MOTION, [this](wxMouseEvent& event) { ShowCutLabelTip(event.GetPosition()); });
        host->PostSizeEvent();
    }
    ~ToolkitFace() override {
        if (owner_) owner_->face_ = nullptr;
    }

    void Release() override {
        owner_ = nullptr;
        Destroy();
    }
    HostWindow AddPage(const CString& label) override {
        auto* page = new FillingPanel(this);
        page->Hide();
        column_->Add(page, 1, wxEXPAND);
        pages_.push_back({label, page, wxBitmap()});
        Layout();
        strip_->Refresh();
        return HostOf(page);
    }
    void ShowActive(int tab) override {
        active_ = tab;
        for (size_t i = 0; i < pages_.size(); ++i) pages_[i].page->Show(static_cast<int>(i) == tab);
        Layout();
        strip_->Refresh();
    }
    void SwapPages(int first, int second) override {
        std::swap(pages_[static_cast<size_t>(first)], pages_[static_cast<size_t>(second)]);
        strip_->Refresh();
    }
    void ShowPageLabel(int tab, const CString& label) override {
        if (tab < 0 || tab >= static_cast<int>(pages_.size())) return;
        pages_[static_cast<size_t>(tab)].label = label;
        strip_->Refresh();
    }
    void ShowPageImage(int tab, unsigned imageResource, int image) override {
        if (tab < 0 || tab >= static_cast<int>(pages_.size())) return;
        pages_[static_cast<size_t>(tab)].image = StripCell(imageResource, image);
        strip_->Refresh();
    }
    void RemoveAllPages() override {
        for (Page& page : pages_) {
            column_->Detach(page.page);
            page.page->Destroy();
        }
        pages_.clear();
        active_ = -1;
        Layout();
        strip_->Refresh();
    }
    HostWindow GetPageHost(int tab) const override {
        return tab >= 0 && tab < static_cast<int>(pages_.size())
                   ? HostOf(pages_[static_cast<size_t>(tab)].page)
                   : HostWindow();
    }
    bool GetTabClientRect(int tab, RECT& rect) const override {
        const std::vector<wxRect> rects = TabRects();
        if (tab < 0 || tab >= static_cast<int>(rects.size())) return false;
        const wxRect& r = rects[static_cast<size_t>(tab)];
        rect = RECT{r.GetLeft(), r.GetTop(), r.GetRight() + 1, r.GetBottom() + 1};
        return true;
    }
    POINT GetScreenOrigin() const override {
        const wxPoint origin = ClientToScreen(wxPoint(0, 0));
        return POINT{origin.x, origin.y};
    }

  private:
    struct Page {
        CString label;
        wxWindow* page;
        wxBitmap image;  // drawn before the label when set
    };
    static constexpr int kLabelPadding = 10;
    static constexpr int kImageGap = 4;

    // One square cell of an image strip of the resource table, at the label's height; none for
    // -1, a missing resource or a cell past the strip's end.
    wxBitmap StripCell(unsigned imageResource, int image) const {
        return ResourceStripCell(imageResource, image, FromDIP(16));
    }
    static int ImageWidth(const Page& page) { return page.image.IsOk() ? page.image.GetWidth() : 0; }

    static wxColour ActiveLabelColour() {
        return wxColour(kActiveLabelColour & 0xFF, (kActiveLabelColour >> 8) & 0xFF,
                        (kActiveLabelColour >> 16) & 0xFF);
    }

    wxFont LabelFont(bool active) const {
        wxFont font = GetFont();
        return active ? font.Bold() : font;
    }
    int StripHeight() const { return GetCharHeight() + FromDIP(10); }
    // Each tab as wide as its label in the bold font, so that a tab keeps its width as it
    // becomes active.
    std::vector<wxRect> TabRects() const {
        std::vector<wxRect> rects;
        wxClientDC dc(strip_);
        dc.SetFont(LabelFont(true));
        int left = FromDIP(2);
        const int height = strip_->GetClientSize().y;
        for (const Page& page : pages_) {
            int width = dc.GetTextExtent(Wx(page.label)).x + 2 * FromDIP(kLabelPadding);
            if (page.image.IsOk()) width += ImageWidth(page) + FromDIP(kImageGap);
            rects.emplace_back(left, FromDIP(2), width, std::max(1, height - FromDIP(2)));
            left += width;
        }
        return rects;
    }
    int TabAt(const wxPoint& at) const {
        const std::vector<wxRect> rects = TabRects();
        for (size_t i = 0; i < rects.size(); ++i)
            if (rects[i].Contains(at)) return static_cast<int>(i);
        return -1;
    }
    void PaintStrip() {
        wxAutoBufferedPaintDC dc(strip_);
        const wxColour face = wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE);
        const wxColour shadow = wxSystemSettings::GetColour(wxSYS_COLOUR_BTNSHADOW);
        dc.SetBackground(wxBrush(face));
        dc.Clear();
        const wxSize size = strip_->GetClientSize();
        dc.SetPen(wxPen(shadow));
        dc.DrawLine(0, size.y - 1, size.x, size.y - 1);
        const std::vector<wxRect> rects = TabRects();
        for (size_t i = 0; i < rects.size(); ++i) {
            const bool active = static_cast<int>(i) == active_;
            wxRect tab = rects[i];
            dc.SetPen(wxPen(shadow));
            dc.SetBrush(wxBrush(active ? *wxWHITE : face.ChangeLightness(92)));
            // The active tab opens onto its page: its rectangle runs over the strip's bottom line.
            if (active) tab.height += 1;
            dc.DrawRectangle(tab);
            dc.SetFont(LabelFont(active));
            dc.SetTextForeground(active ? ActiveLabelColour()
                                        : wxSystemSettings::GetColour(wxSYS_COLOUR_BTNTEXT));
            wxRect labelRect = rects[i];
            if (pages_[i].image.IsOk()) {
                const wxBitmap& image = pages_[i].image;
                const int left = labelRect.GetLeft() + FromDIP(kLabelPadding);
                dc.DrawBitmap(image, left,
                              labelRect.GetTop() + (labelRect.GetHeight() - image.GetHeight()) / 2, true);
                const int taken = image.GetWidth() + FromDIP(kImageGap);
                labelRect.x += taken;
                labelRect.width -= taken;
            }
            dc.DrawLabel(Wx(pages_[i].label), labelRect, wxALIGN_CENTER);
        }
    }
    // A tab that the strip's edge cuts shows its whole label as the pointer's tip.
    void ShowCutLabelTip(const wxPoint& at) {
        const int tab = TabAt(at);
        const std::vector<wxRect> rects = TabRects();
        const wxString tip =
            tab >= 0 && rects[static_cast<size_t>(tab)].GetRight() >= strip_->GetClientSize().x
                ? Wx(pages_[static_cast<size_t>(tab)].label)
                : wxString();
        if (tip == strip_->GetToolTipText()) return;
        if (tip.empty())
            strip_->UnsetToolTip();
        else
            strip_->SetToolTip(tip);
    }
    void Press(const wxPoint& at) {
        const int tab = TabAt(at);
        if (tab < 0) return;
        pressed_ = tab;
        if (!strip_->HasCapture()) strip_->CaptureMouse();
        if (tab != active_ && owner_) owner_->SetActiveTab(tab);
    }
    void Drop(const wxPoint& at) {
        if (strip_->HasCapture()) strip_->ReleaseMouse();
        const int from = pressed_;
        pressed_ = -1;
        const int to = TabAt(at);
        if (owner_ && from >= 0 && to >= 0 && from != to && owner_->IsTabSwapEnabled())
            owner_->SwapTabs(from, to);
    }

    CBCGPTabWnd* owner_;
    wxWindow* strip_ = nullptr;
    wxBoxSizer* column_ = nullptr;
    std::vector<Page> pages_;
    int active_ = -1;
    int pressed_ = -1;
};

CBCGPTabWnd::Face* faces::MakeTabWnd(CBCGPTabWnd& owner, HostWindow host) {
    wxWindow* parent = HostedIn(host);
    if (!parent) return nullptr;
    return new CBCGPTabWnd::ToolkitFace(owner, parent);
}

}  // namespace jov::ui
