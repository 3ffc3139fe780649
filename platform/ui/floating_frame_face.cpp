#include <wx/button.h>
#include <wx/dcclient.h>
#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "platform/ui/body_layout.h"
#include "platform/ui/wx_face.h"

namespace jov::ui {

namespace {

// The frame's body: the toolbar (the child named as toolbars are) across the top at its own
// height, the first other shown child below it inside a one-pixel frame in the button-shadow
// colour. Children made later are laid out as they come.
class BodyPanel final : public wxPanel {
  public:
    explicit BodyPanel(wxWindow* parent) : wxPanel(parent, wxID_ANY) {
        Bind(wxEVT_SIZE, [this](wxSizeEvent&) { LayOutChildren(); });
        Bind(wxEVT_PAINT, [this](wxPaintEvent&) { PaintFrame(); });
    }
    void AddChild(wxWindowBase* child) override {
        wxPanel::AddChild(child);
        CallAfter([this] { LayOutChildren(); });
    }

    void LayOutChildren() {
        const BodyLayout layout = BodyRects();
        Place(Toolbar(), layout.toolbar);
        Place(Content(), layout.content);
        Refresh();
    }

  private:
    wxWindow* Toolbar() const {
        for (wxWindow* child : GetChildren())
            if (child->GetName() == kToolbarWindowName && child->IsShown()) return child;
        return nullptr;
    }
    wxWindow* Content() const {
        for (wxWindow* child : GetChildren())
            if (child->GetName() != kToolbarWindowName && child->IsShown() && !child->IsTopLevel())
                return child;
        return nullptr;
    }
    BodyLayout BodyRects() const {
        const wxSize size = GetClientSize();
        wxWindow* toolbar = Toolbar();
        return LayOutBody(size.x, size.y, toolbar ? toolbar->GetBestSize().y : 0);
    }
    static void Place(wxWindow* window, const RECT& rect) {
        // An empty body (rolled up, not laid out yet) leaves its children as they are.
        if (window && rect.right > rect.left && rect.bottom > rect.top)
            window->SetSize(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
    }
    void PaintFrame() {
        wxPaintDC dc(this);
        if (!Content()) return;
        const RECT frame = BodyRects().frame;
        dc.SetPen(wxPen(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNSHADOW)));
        dc.SetBrush(*wxTRANSPARENT_BRUSH);
        dc.DrawRectangle(frame.left, frame.top, frame.right - frame.left, frame.bottom - frame.top);
    }
};

}  // namespace

// The toolkit's window: a borderless tool frame whose first row is the caption.
class FloatingFrame::ToolkitFace final : public WxFace<FloatingFrame::Face, wxFrame> {
  public:
    ToolkitFace(FloatingFrame& owner, const RECT& rect)
        : WxFace(nullptr, wxID_ANY, wxString(owner.caption_.GetString()), wxPoint(rect.left, rect.top),
                 wxSize(rect.right - rect.left, rect.bottom - rect.top),
                 wxFRAME_TOOL_WINDOW | wxFRAME_NO_TASKBAR | wxBORDER_SIMPLE | wxWANTS_CHARS),
          owner_(owner) {
        auto* column = new wxBoxSizer(wxVERTICAL);
        caption_ = new wxPanel(this, wxID_ANY, wxDefaultPosition, wxSize(-1, kCaptionHeight));
        caption_->SetBackgroundColour(wxColour(0x3c, 0x5a, 0x8c));
        auto* row = new wxBoxSizer(wxHORIZONTAL);
        title_ = new wxStaticText(caption_, wxID_ANY, wxString(owner.caption_.GetString()));
        title_->SetForegroundColour(*wxWHITE);
        row->Add(title_, 1, wxALIGN_CENTER_VERTICAL | wxLEFT, 4);
        pin_ =
            AddCaptionButton(row, owner.pinned_ ? "P" : "p", [this] { owner_.SetPinned(!owner_.pinned_); });
        AddCaptionButton(row, "^", [this] { owner_.rolledUp_ ? owner_.Unroll() : owner_.RollUp(); });
        AddCaptionButton(row, "x", [this] { owner_.PressClose(); });
        caption_->SetSizer(row);
        column->Add(caption_, 0, wxEXPAND);
        body_ = new BodyPanel(this);
        column->Add(body_, 1, wxEXPAND);
        SetSizer(column);
        // Right clicks on the caption open nothing.
        caption_->Bind(wxEVT_CONTEXT_MENU, [](wxContextMenuEvent&) {});
        Bind(wxEVT_CONTEXT_MENU, [](wxContextMenuEvent&) {});
        Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& event) {
            if (detached_ || !owner_.KeyDown(static_cast<unsigned>(event.GetKeyCode()))) event.Skip();
        });
        Bind(wxEVT_LEAVE_WINDOW, [this](wxMouseEvent& event) {
            if (!detached_ && !GetScreenRect().Contains(wxGetMousePosition())) owner_.RollUp();
            event.Skip();
        });
        caption_->Bind(wxEVT_ENTER_WINDOW, [this](wxMouseEvent& event) {
            if (!detached_) owner_.Unroll();
            event.Skip();
        });
        Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) {
            if (!detached_) owner_.PressClose();
        });
        Bind(wxEVT_ACTIVATE, [this](wxActivateEvent& event) {
            event.Skip();
            if (!detached_ && event.GetActive() && owner_.events_.onFocus)
                CallAfter([this] {
                    // Another frame may have been activated since: focusing a child of a frame
                    // that is no longer active would bring that frame back to the front.
                    if (!detached_ && IsActive() && owner_.events_.onFocus) owner_.events_.onFocus();
                });
        });
    }

    // A top-level window is deleted only at the toolkit's next idle turn, and its owner may be
    // gone by then: from here on no event of the window reaches the owner, and the calls it
    // queued for later are dropped.
    void DestroyFace() override {
        detached_ = true;
        DeletePendingEvents();
        WxFace::DestroyFace();
    }

    void ShowPinned(bool pinned) override { pin_->SetLabel(pinned ? "P" : "p"); }
    RECT GetFaceRect() const override {
        const wxRect screen = GetScreenRect();
        return {screen.GetLeft(), screen.GetTop(), screen.GetRight() + 1, screen.GetBottom() + 1};
    }
    void FocusFace() override { SetFocus(); }
    HostWindow GetBodyHost() const override { return HostOf(body_); }
    void LayOutBody() override { body_->LayOutChildren(); }
    void ShowCaption(const CString& caption) override {
        const wxString text(caption.GetString());
        SetTitle(text);
        // Shown as it stands: an ampersand is no mnemonic here.
        title_->SetLabelText(text);
    }
    void Place(const RECT& rect) override {
        SetSize(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
        body_->Show(rect.bottom - rect.top > kCaptionHeight + 2);
        Layout();
    }

  private:
    wxButton* AddCaptionButton(wxBoxSizer* row, const char* label, std::function<void()> action) {
        auto* button = new wxButton(caption_, wxID_ANY, label, wxDefaultPosition,
                                    wxSize(kCaptionHeight, kCaptionHeight), wxBU_EXACTFIT | wxBORDER_NONE);
        button->Bind(wxEVT_BUTTON, [this, action = std::move(action)](wxCommandEvent&) {
            if (!detached_) action();
        });
        row->Add(button, 0, wxALIGN_CENTER_VERTICAL);
        return button;
    }

    FloatingFrame& owner_;
    bool detached_ = false;
    wxPanel* caption_ = nullptr;
    wxStaticText* title_ = nullptr;
    BodyPanel* body_ = nullptr;
    wxButton* pin_ = nullptr;
};

FloatingFrame::Face* faces::MakeFloatingFrame(FloatingFrame& owner, const RECT& rect) {
    return new FloatingFrame::ToolkitFace(owner, rect);
}

}  // namespace jov::ui
