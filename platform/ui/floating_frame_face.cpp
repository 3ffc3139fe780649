#include <wx/button.h>
#include <wx/dcclient.h>
#include <wx/display.h>
#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include <algorithm>
#include <optional>

#include "platform/ui/body_layout.h"
#include "platform/ui/gtk_calls.h"
#include "platform/ui/wx_face.h"

namespace jov::ui {

namespace {

// Where on the screen the pointer was when the event being handled happened: on a busy desktop
// the pointer may have moved on by the time the event is handled.
wxPoint PointerAtEvent() {
    const gtk::Calls& calls = gtk::GetCalls();
    if (calls.CanReadEventPlace())
        if (GdkEvent* event = calls.currentEvent()) {
            gdouble x = 0, y = 0;
            const bool placed = calls.eventGetRootCoords(event, &x, &y);
            calls.eventFree(event);
            if (placed) return wxPoint(static_cast<int>(x), static_cast<int>(y));
        }
    return wxGetMousePosition();
}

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

// The toolkit's window: a tool frame without the window manager's decoration whose first row
// is the caption. The caption moves the frame and the border around caption and body sizes it,
// both done here so that they work the same under any window manager or none.
class FloatingFrame::ToolkitFace final : public WxFace<FloatingFrame::Face, wxFrame> {
  public:
    ToolkitFace(FloatingFrame& owner, const RECT& rect)
        : WxFace(
              nullptr, wxID_ANY, wxString(owner.caption_.GetString()), wxPoint(rect.left, rect.top),
              wxSize(rect.right - rect.left, rect.bottom - rect.top),
              wxFRAME_TOOL_WINDOW | wxFRAME_NO_TASKBAR | wxBORDER_SIMPLE | wxRESIZE_BORDER | wxWANTS_CHARS),
          owner_(owner) {
        SetBackgroundColour(kCaptionColour);
        auto* column = new wxBoxSizer(wxVERTICAL);
        caption_ = new wxPanel(this, wxID_ANY, wxDefaultPosition, wxSize(-1, kCaptionHeight));
        caption_->SetBackgroundColour(kCaptionColour);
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
        auto* border = new wxBoxSizer(wxVERTICAL);
        border->Add(column, 1, wxEXPAND | wxALL, kBorderWidth);
        SetSizer(border);
        KeepSizeLimits(rect.bottom - rect.top);
        // Right clicks on the caption open nothing.
        caption_->Bind(wxEVT_CONTEXT_MENU, [](wxContextMenuEvent&) {});
        Bind(wxEVT_CONTEXT_MENU, [](wxContextMenuEvent&) {});
        for (wxWindow* grip : {static_cast<wxWindow*>(caption_), static_cast<wxWindow*>(title_)}) {
            grip->Bind(wxEVT_LEFT_DOWN, [this, grip](wxMouseEvent&) { BeginDrag(grip, kMove); });
            grip->Bind(wxEVT_MOTION, [this](wxMouseEvent&) { FollowDrag(); });
            grip->Bind(wxEVT_LEFT_UP, [this](wxMouseEvent&) { EndDrag(true); });
            grip->Bind(wxEVT_MOUSE_CAPTURE_LOST, [this](wxMouseCaptureLostEvent&) { EndDrag(false); });
        }
        Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent& event) {
            // A press meant for the caption comes to the frame while the frame still holds the
            // pointer for the drag before it.
            if (const int edges = EdgesAt(event.GetPosition()))
                BeginDrag(this, edges);
            else if (caption_->GetRect().Contains(event.GetPosition()))
                BeginDrag(this, kMove);
        });
        Bind(wxEVT_MOTION, [this](wxMouseEvent& event) {
            if (dragEdges_)
                FollowDrag();
            else
                SetCursor(CursorFor(EdgesAt(event.GetPosition())));
        });
        Bind(wxEVT_LEFT_UP, [this](wxMouseEvent&) { EndDrag(true); });
        Bind(wxEVT_MOUSE_CAPTURE_LOST, [this](wxMouseCaptureLostEvent&) { EndDrag(false); });
        Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& event) {
            if (detached_ || !owner_.KeyDown(static_cast<unsigned>(event.GetKeyCode()))) event.Skip();
        });
        Bind(wxEVT_LEAVE_WINDOW, [this](wxMouseEvent& event) {
            if (!detached_ && !dragEdges_ && !GetScreenRect().Contains(wxGetMousePosition())) owner_.RollUp();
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
        if (dragEdges_) EndDrag(false);
        DeletePendingEvents();
        WxFace::DestroyFace();
    }

    void ShowFace(bool show) override {
        if (show) RealizeAtPlacedSize();
        WxFace::ShowFace(show);
    }
    void ShowPinned(bool pinned) override { pin_->SetLabel(pinned ? "P" : "p"); }
    RECT GetFaceRect() const override {
        wxRect screen = GetScreenRect();
        // The toolkit keeps the frame's place from the window manager's notices, and as the
        // window manager takes a window just shown in hand, one of them may put it in the
        // screen's corner for a moment: a frame closed then would come back there. Where the
        // display has the shown frame now is where it stands.
        const gtk::Calls& calls = gtk::GetCalls();
        GtkWidget* widget = GetHandle();
        if (widget && calls.CanReadShownOrigin() && calls.widgetGetMapped(widget))
            if (GdkWindow* window = calls.widgetGetWindow(widget)) {
                gint x = 0, y = 0;
                calls.windowGetRootOrigin(window, &x, &y);
                screen.SetPosition(wxPoint(x, y));
            }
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
        KeepSizeLimits(rect.bottom - rect.top);
        SetSize(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
        body_->Show(rect.bottom - rect.top > kRolledUpHeight + 2);
        Layout();
    }
    std::optional<RECT> GetFaceWorkArea() const override {
        const int display = wxDisplay::GetFromWindow(this);
        const wxRect area =
            wxDisplay(display == wxNOT_FOUND ? 0u : static_cast<unsigned>(display)).GetClientArea();
        return RECT{area.GetLeft(), area.GetTop(), area.GetRight() + 1, area.GetBottom() + 1};
    }
    SIZE GetBodyClientSize() const override {
        // What the frame leaves it: the body itself may not be laid out at the frame's size yet.
        const wxSize frame = GetClientSize();
        return SIZE{std::max(0, frame.x - 2 * kBorderWidth), std::max(0, frame.y - kRolledUpHeight)};
    }

  private:
    inline static const wxColour kCaptionColour{0x3c, 0x5a, 0x8c};
    // What a drag moves: the whole frame, or one or two of its edges.
    static constexpr int kMove = 1, kLeft = 2, kRight = 4, kTop = 8, kBottom = 16;
    // A corner takes this much of each edge beside it, so that it is easy to catch.
    static constexpr int kCornerLength = 16;

    // The edges under a point of the frame's client area (0 inside the border).
    int EdgesAt(const wxPoint& at) const {
        const wxSize size = GetClientSize();
        const bool onBorder = at.x < kBorderWidth || at.y < kBorderWidth || at.x >= size.x - kBorderWidth ||
                              at.y >= size.y - kBorderWidth;
        if (!onBorder || owner_.rolledUp_) return 0;
        int edges = 0;
        if (at.x < kCornerLength) edges |= kLeft;
        if (at.x >= size.x - kCornerLength) edges |= kRight;
        if (at.y < kCornerLength) edges |= kTop;
        if (at.y >= size.y - kCornerLength) edges |= kBottom;
        return edges;
    }
    static wxCursor CursorFor(int edges) {
        switch (edges) {
            case kLeft | kTop:
            case kRight | kBottom:
                return wxCursor(wxCURSOR_SIZENWSE);
            case kRight | kTop:
            case kLeft | kBottom:
                return wxCursor(wxCURSOR_SIZENESW);
            case kLeft:
            case kRight:
                return wxCursor(wxCURSOR_SIZEWE);
            case kTop:
            case kBottom:
                return wxCursor(wxCURSOR_SIZENS);
            default:
                return wxNullCursor;
        }
    }
    // The drags follow the pointer from where the button went down, through where each motion
    // happened, to where it went up, each place as the event has it.
    void BeginDrag(wxWindow* grip, int edges) {
        if (detached_ || dragEdges_) return;
        dragEdges_ = edges;
        dragGrip_ = grip;
        dragFrom_ = PointerAtEvent();
        dragRect_ = GetScreenRect();
        grip->CaptureMouse();
    }
    void FollowDrag() {
        if (!dragEdges_) return;
        const wxPoint moved = PointerAtEvent() - dragFrom_;
        wxRect rect = dragRect_;
        if (dragEdges_ == kMove) {
            rect.Offset(moved);
        } else {
            const wxSize least = GetMinSize();
            const wxSize most = GetMaxSize();
            const auto span = [](int length, int change, int low, int high) {
                return std::clamp(length + change, low, std::max(low, high > 0 ? high : length + change));
            };
            if (dragEdges_ & kRight) rect.width = span(dragRect_.width, moved.x, least.x, most.x);
            if (dragEdges_ & kBottom) rect.height = span(dragRect_.height, moved.y, least.y, most.y);
            // The opposite edge stays where it was.
            if (dragEdges_ & kLeft) {
                rect.width = span(dragRect_.width, -moved.x, least.x, most.x);
                rect.x = dragRect_.GetRight() + 1 - rect.width;
            }
            if (dragEdges_ & kTop) {
                rect.height = span(dragRect_.height, -moved.y, least.y, most.y);
                rect.y = dragRect_.GetBottom() + 1 - rect.height;
            }
        }
        SetSize(rect);
    }
    // With `atRelease`, the frame follows the pointer to where the button went up.
    void EndDrag(bool atRelease) {
        if (!dragEdges_) return;
        if (atRelease) FollowDrag();
        dragEdges_ = 0;
        if (dragGrip_ && dragGrip_->HasCapture()) dragGrip_->ReleaseMouse();
        dragGrip_ = nullptr;
        if (!detached_) owner_.OnPlacedByUser();
    }
    // The toolkit holds a frame's first show back until the window manager has told the size of
    // its decoration, and makes the frame's window on the display meanwhile at a placeholder
    // size, the frame's own size coming when the window manager confirms it. A layout the
    // frame's children ask for in between (a grid filled as it opens) takes the window's size as
    // it stands: the placeholder, made the least size a frame may have. The window made at the
    // placed size instead leaves nothing smaller to fall back to; the frame's own allocation
    // goes back as it was, so that the show lays the children out as it would have.
    void RealizeAtPlacedSize() {
        const gtk::Calls& calls = gtk::GetCalls();
        GtkWidget* widget = GetHandle();
        if (!widget || !calls.CanRealizeAtSize() || calls.widgetGetRealized(widget)) return;
        int width = 0, height = 0;
        GTKDoGetSize(&width, &height);
        if (width <= 0 || height <= 0) return;
        gtk::Rectangle before{};
        calls.widgetGetAllocation(widget, &before);
        gtk::Rectangle placed = before;
        placed.width = width;
        placed.height = height;
        calls.widgetSetAllocation(widget, &placed);
        calls.widgetRealize(widget);
        calls.widgetSetAllocation(widget, &before);
    }
    // The least size the user may give the frame, and the most: its screen's work area. A
    // rolled-up frame is lower than the least.
    void KeepSizeLimits(int height) {
        const std::optional<RECT> area = GetFaceWorkArea();
        SetSizeHints(wxSize(kMinimumWidth, std::min(kMinimumHeight, std::max(height, kRolledUpHeight))),
                     area ? wxSize(area->right - area->left, area->bottom - area->top) : wxDefaultSize);
    }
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
    int dragEdges_ = 0;  // what the drag under way moves; 0 for none
    wxWindow* dragGrip_ = nullptr;
    wxPoint dragFrom_;
    wxRect dragRect_;
};

FloatingFrame::Face* faces::MakeFloatingFrame(FloatingFrame& owner, const RECT& rect) {
    return new FloatingFrame::ToolkitFace(owner, rect);
}

}  // namespace jov::ui
