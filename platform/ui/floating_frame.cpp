#include "platform/ui/floating_frame.h"

#include <atomic>

#include <wx/button.h>
#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "platform/ui/toolkit.h"

namespace jov::ui {

// The toolkit's window: a borderless tool frame whose first row is the caption.
class FloatingFrame::Face : public wxFrame {
  public:
    Face(FloatingFrame& owner, const RECT& rect)
        : wxFrame(nullptr, wxID_ANY, wxString(owner.caption_.GetString()), wxPoint(rect.left, rect.top),
                  wxSize(rect.right - rect.left, rect.bottom - rect.top),
                  wxFRAME_TOOL_WINDOW | wxFRAME_NO_TASKBAR | wxBORDER_SIMPLE | wxWANTS_CHARS),
          owner_(owner) {
        auto* column = new wxBoxSizer(wxVERTICAL);
        caption_ = new wxPanel(this, wxID_ANY, wxDefaultPosition, wxSize(-1, kCaptionHeight));
        caption_->SetBackgroundColour(wxColour(0x3c, 0x5a, 0x8c));
        auto* row = new wxBoxSizer(wxHORIZONTAL);
        auto* title = new wxStaticText(caption_, wxID_ANY, wxString(owner.caption_.GetString()));
        title->SetForegroundColour(*wxWHITE);
        row->Add(title, 1, wxALIGN_CENTER_VERTICAL | wxLEFT, 4);
        pin_ =
            AddCaptionButton(row, owner.pinned_ ? "P" : "p", [this] { owner_.SetPinned(!owner_.pinned_); });
        AddCaptionButton(row, "^", [this] { owner_.rolledUp_ ? owner_.Unroll() : owner_.RollUp(); });
        AddCaptionButton(row, "x", [this] { owner_.PressClose(); });
        caption_->SetSizer(row);
        column->Add(caption_, 0, wxEXPAND);
        body_ = new wxPanel(this, wxID_ANY);
        column->Add(body_, 1, wxEXPAND);
        SetSizer(column);
        // Right clicks on the caption open nothing.
        caption_->Bind(wxEVT_CONTEXT_MENU, [](wxContextMenuEvent&) {});
        Bind(wxEVT_CONTEXT_MENU, [](wxContextMenuEvent&) {});
        Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& event) {
            if (!owner_.KeyDown(static_cast<unsigned>(event.GetKeyCode()))) event.Skip();
        });
        Bind(wxEVT_LEAVE_WINDOW, [this](wxMouseEvent& event) {
            if (!GetScreenRect().Contains(wxGetMousePosition())) owner_.RollUp();
            event.Skip();
        });
        caption_->Bind(wxEVT_ENTER_WINDOW, [this](wxMouseEvent& event) {
            owner_.Unroll();
            event.Skip();
        });
        Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) { owner_.PressClose(); });
    }

    void ShowPinned(bool pinned) { pin_->SetLabel(pinned ? "P" : "p"); }
    void Place(const RECT& rect) {
        SetSize(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
        body_->Show(rect.bottom - rect.top > kCaptionHeight + 2);
        Layout();
    }

  private:
    wxButton* AddCaptionButton(wxBoxSizer* row, const char* label, std::function<void()> action) {
        auto* button = new wxButton(caption_, wxID_ANY, label, wxDefaultPosition,
                                    wxSize(kCaptionHeight, kCaptionHeight), wxBU_EXACTFIT | wxBORDER_NONE);
        button->Bind(wxEVT_BUTTON, [action = std::move(action)](wxCommandEvent&) { action(); });
        row->Add(button, 0, wxALIGN_CENTER_VERTICAL);
        return button;
    }

    FloatingFrame& owner_;
    wxPanel* caption_ = nullptr;
    wxPanel* body_ = nullptr;
    wxButton* pin_ = nullptr;
};

FloatingFrame::FloatingFrame() = default;

FloatingFrame::~FloatingFrame() { Destroy(); }

bool FloatingFrame::Create(const CString& caption, const RECT& rect, Events events) {
    if (created_) return false;
    caption_ = caption;
    rect_ = rect;
    events_ = std::move(events);
    rolledUp_ = false;
    heightBeforeRollUp_ = 0;
    created_ = true;
    if (OnToolkitThread()) face_ = new Face(*this, rect);
    Show(true);
    return true;
}

void FloatingFrame::Destroy() {
    if (face_) {
        face_->Destroy();
        face_ = nullptr;
    }
    created_ = false;
    visible_ = false;
}

RECT FloatingFrame::GetWindowRect() const {
    RECT shown = rect_;
    if (face_) {
        wxRect screen = face_->GetScreenRect();
        shown = {screen.GetLeft(), screen.GetTop(), screen.GetRight() + 1, screen.GetBottom() + 1};
    } else if (rolledUp_) {
        shown.bottom = shown.top + kCaptionHeight;
    }
    return shown;
}

void FloatingFrame::ApplyRect() {
    if (!face_) return;
    RECT shown = rect_;
    if (rolledUp_) shown.bottom = shown.top + kCaptionHeight;
    face_->Place(shown);
}

void FloatingFrame::Show(bool show) {
    if (!created_) return;
    visible_ = show;
    if (face_) face_->Show(show);
}

void FloatingFrame::BringToFront() {
    if (!created_) return;
    static std::atomic<unsigned long> lastStamp{0};
    frontStamp_ = ++lastStamp;
    Show(true);
    if (face_) {
        face_->Raise();
        face_->SetFocus();
    }
}

void FloatingFrame::SetPinned(bool pinned) {
    pinned_ = pinned;
    if (face_) face_->ShowPinned(pinned);
    if (pinned && rolledUp_) Unroll();
}

void FloatingFrame::RollUp() {
    if (!created_ || pinned_ || rolledUp_) return;
    if (face_) {
        // The user may have moved or sized the frame since it was placed.
        RECT now = GetWindowRect();
        rect_ = now;
    }
    heightBeforeRollUp_ = rect_.bottom - rect_.top;
    rolledUp_ = true;
    ApplyRect();
    if (events_.onRollState) events_.onRollState();
}

void FloatingFrame::Unroll() {
    if (!rolledUp_) return;
    if (face_) {
        RECT now = GetWindowRect();
        rect_.left = now.left;
        rect_.top = now.top;
        rect_.right = now.right;
    }
    rect_.bottom = rect_.top + heightBeforeRollUp_;
    rolledUp_ = false;
    ApplyRect();
    if (events_.onRollState) events_.onRollState();
}

void FloatingFrame::PressClose() {
    if (!created_) return;
    if (events_.onClose) events_.onClose();
    Show(false);
}

bool FloatingFrame::KeyDown(unsigned virtualKey) {
    return events_.onKeyDown && events_.onKeyDown(virtualKey);
}

}  // namespace jov::ui
