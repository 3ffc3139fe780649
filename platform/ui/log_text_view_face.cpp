#include <wx/clipbrd.h>
#include <wx/dcbuffer.h>
#include <wx/dcclient.h>
#include <wx/settings.h>
#include <wx/textctrl.h>
#include <wx/window.h>

#include <algorithm>
#include <vector>

#include "platform/ui/log_text_view.h"
#include "platform/ui/wx_face.h"

namespace jov::ui {

namespace {

void MeasureIn(const wxWindow& window, const CString& text, int& width, int& height) {
    wxClientDC dc(const_cast<wxWindow*>(&window));
    dc.SetFont(window.GetFont());
    const wxSize size = dc.GetTextExtent(Wx(text));
    width = size.x;
    height = std::max(1, dc.GetCharHeight());
}

bool PutTextOnClipboard(const CString& text) {
    if (!wxTheClipboard->Open()) return false;
    wxTheClipboard->Clear();
    const bool stored = wxTheClipboard->SetData(new wxTextDataObject(Wx(text)));
    wxTheClipboard->Flush();
    wxTheClipboard->Close();
    return stored;
}

// What both faces answer alike, whichever toolkit window draws the text.
template <class Window>
class LogTextFace : public Window, public LogTextView::Face {
  public:
    using Window::Window;

    void ShowFace(bool show) override { this->Show(show); }
    void MeasureText(const CString& text, int& width, int& height) const override {
        MeasureIn(*this, text, width, height);
    }
    int GetClientHeight() const override { return this->GetClientSize().y; }
    bool PutOnClipboard(const CString& text) const override { return PutTextOnClipboard(text); }
    void Focus() override { this->SetFocus(); }
    bool HasFocus() const override { return this->wxWindow::HasFocus(); }
    bool GetFaceScreenRect(RECT& rect) const override {
        rect = ScreenRectOf(*this);
        return true;
    }
};

}  // namespace

// A window that draws the view's lines itself from its first visible line, in the standard
// font, as plain text: nothing in a line is read as markup or as a mnemonic. The vertical
// scroll bar runs over every line, so that the last line may come to the top; the horizontal
// one over the widest line. The user selects with the mouse (a drag, Shift+click), Ctrl+A and
// Ctrl+C select all and copy, and the arrows, page keys, Home, End and the wheel scroll.
class LogTextView::ToolkitFace final : public LogTextFace<wxWindow> {
  public:
    ToolkitFace(LogTextView& owner, wxWindow* host)
        : LogTextFace<wxWindow>(host, wxID_ANY, wxDefaultPosition, host->GetClientSize(),
                                wxVSCROLL | wxHSCROLL | wxALWAYS_SHOW_SB | wxBORDER_SUNKEN | wxWANTS_CHARS),
          owner_(&owner) {
        SetBackgroundStyle(wxBG_STYLE_PAINT);
        SetFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
        Bind(wxEVT_PAINT, [this](wxPaintEvent&) { Paint(); });
        Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
            UpdateScrollBars();
            Refresh();
            event.Skip();
        });
        Bind(wxEVT_SCROLLWIN_TOP, [this](wxScrollWinEvent& e) { Scrolled(e, 0); });
        Bind(wxEVT_SCROLLWIN_BOTTOM, [this](wxScrollWinEvent& e) { Scrolled(e, 1 << 30); });
        Bind(wxEVT_SCROLLWIN_LINEUP, [this](wxScrollWinEvent& e) { ScrolledBy(e, -1); });
        Bind(wxEVT_SCROLLWIN_LINEDOWN, [this](wxScrollWinEvent& e) { ScrolledBy(e, 1); });
        Bind(wxEVT_SCROLLWIN_PAGEUP, [this](wxScrollWinEvent& e) { ScrolledBy(e, -Page(e)); });
        Bind(wxEVT_SCROLLWIN_PAGEDOWN, [this](wxScrollWinEvent& e) { ScrolledBy(e, Page(e)); });
        Bind(wxEVT_SCROLLWIN_THUMBTRACK, [this](wxScrollWinEvent& e) { Scrolled(e, e.GetPosition()); });
        Bind(wxEVT_SCROLLWIN_THUMBRELEASE, [this](wxScrollWinEvent& e) { Scrolled(e, e.GetPosition()); });
        Bind(wxEVT_MOUSEWHEEL, [this](wxMouseEvent& event) {
            if (!owner_) return;
            const int steps = event.GetWheelRotation() / std::max(1, event.GetWheelDelta());
            owner_->LineScroll(-3 * steps);
        });
        Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent& event) {
            SetFocus();
            if (!owner_) return;
            const int at = PositionAt(event.GetPosition());
            int start = 0, end = 0;
            owner_->GetSel(start, end);
            anchor_ = event.ShiftDown() ? start : at;
            owner_->SetSel(anchor_, at);
            CaptureMouse();
        });
        Bind(wxEVT_MOTION, [this](wxMouseEvent& event) {
            if (owner_ && HasCapture() && event.LeftIsDown())
                owner_->SetSel(anchor_, PositionAt(event.GetPosition()));
        });
        Bind(wxEVT_LEFT_UP, [this](wxMouseEvent&) {
            if (HasCapture()) ReleaseMouse();
        });
        Bind(wxEVT_MOUSE_CAPTURE_LOST, [](wxMouseCaptureLostEvent&) {});
        Bind(wxEVT_CONTEXT_MENU, [this](wxContextMenuEvent& event) {
            if (!owner_) return;
            wxPoint at = event.GetPosition();
            if (at == wxDefaultPosition) at = ClientToScreen(wxPoint(0, 0));
            owner_->OnContextMenu(POINT{at.x, at.y});
        });
        Bind(wxEVT_KEY_DOWN, [this](wxKeyEvent& event) { KeyDown(event); });
        host->PostSizeEvent();
    }
    ~ToolkitFace() override {
        if (owner_) owner_->face_ = nullptr;
    }

    void Release() override {
        owner_ = nullptr;
        Destroy();
    }
    void ShowChanges() override {
        UpdateScrollBars();
        Refresh();
    }

  private:
    // Line starts of the owner's text, found again when the text changed.
    void IndexLines() {
        const CString& text = owner_->GetText();
        if (text.GetLength() == indexedLength_ && !starts_.empty()) return;
        // Text is only appended or emptied: a longer text keeps the starts found so far.
        if (text.GetLength() < indexedLength_ || starts_.empty()) {
            starts_.assign(1, 0);
            indexedLength_ = 0;
            widest_ = 0;
        }
        for (int i = indexedLength_; i < text.GetLength(); ++i) {
            if (text[i] != L'\n') continue;
            widest_ = std::max(widest_, i - starts_.back());
            starts_.push_back(i + 1);
        }
        widest_ = std::max(widest_, text.GetLength() - starts_.back());
        indexedLength_ = text.GetLength();
    }
    // The text of a line without its line break.
    CString LineText(int line) const {
        const CString& text = owner_->GetText();
        const int start = starts_[static_cast<size_t>(line)];
        int end = line + 1 < static_cast<int>(starts_.size()) ? starts_[static_cast<size_t>(line) + 1] - 1
                                                              : text.GetLength();
        if (end > start && text[end - 1] == L'\r') --end;
        return text.Mid(start, end - start);
    }
    int LineHeight() const { return std::max(1, GetCharHeight()); }
    int Page(const wxScrollWinEvent& event) const {
        return event.GetOrientation() == wxVERTICAL ? std::max(1, GetClientSize().y / LineHeight())
                                                    : std::max(1, GetClientSize().x / 2);
    }
    void UpdateScrollBars() {
        if (!owner_) return;
        IndexLines();
        const int visible = std::max(1, GetClientSize().y / LineHeight());
        SetScrollbar(wxVERTICAL, owner_->GetFirstVisibleLine(), visible,
                     owner_->GetLineCount() - 1 + visible);
        const int width = widest_ * GetCharWidth() + 8;
        left_ = std::clamp(left_, 0, std::max(0, width - GetClientSize().x));
        SetScrollbar(wxHORIZONTAL, left_, GetClientSize().x, std::max(width, GetClientSize().x));
    }
    void Scrolled(const wxScrollWinEvent& event, int position) {
        if (!owner_) return;
        if (event.GetOrientation() == wxVERTICAL) {
            owner_->SetFirstVisibleLine(position);
        } else {
            left_ = std::max(0, position);
            ShowChanges();
        }
    }
    void ScrolledBy(const wxScrollWinEvent& event, int delta) {
        if (!owner_) return;
        Scrolled(event,
                 (event.GetOrientation() == wxVERTICAL ? owner_->GetFirstVisibleLine() : left_) + delta);
    }
    void KeyDown(wxKeyEvent& event) {
        if (!owner_) return;
        const int page = std::max(1, GetClientSize().y / LineHeight());
        if (event.ControlDown() && (event.GetKeyCode() == 'A' || event.GetKeyCode() == 'C')) {
            if (event.GetKeyCode() == 'A')
                owner_->SelectAll();
            else
                owner_->Copy();
            return;
        }
        switch (event.GetKeyCode()) {
            case WXK_UP:
                owner_->LineScroll(-1);
                return;
            case WXK_DOWN:
                owner_->LineScroll(1);
                return;
            case WXK_PAGEUP:
                owner_->LineScroll(-page);
                return;
            case WXK_PAGEDOWN:
                owner_->LineScroll(page);
                return;
            case WXK_HOME:
                owner_->SetFirstVisibleLine(0);
                return;
            case WXK_END:
                owner_->SetFirstVisibleLine(owner_->GetLineCount() - page);
                return;
            default:
                event.Skip();
        }
    }
    // The character position under a client point.
    int PositionAt(const wxPoint& point) {
        IndexLines();
        const int line = std::clamp(owner_->GetFirstVisibleLine() + std::max(0, point.y) / LineHeight(), 0,
                                    static_cast<int>(starts_.size()) - 1);
        const CString text = LineText(line);
        wxClientDC dc(this);
        dc.SetFont(GetFont());
        const int x = point.x + left_ - kMargin;
        int column = 0;
        while (column < text.GetLength() && dc.GetTextExtent(Wx(text.Left(column + 1))).x <= x) ++column;
        return starts_[static_cast<size_t>(line)] + column;
    }
    void Paint() {
        wxAutoBufferedPaintDC dc(this);
        dc.SetBackground(wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW)));
        dc.Clear();
        if (!owner_) return;
        IndexLines();
        dc.SetFont(GetFont());
        const int height = LineHeight();
        int selStart = 0, selEnd = 0;
        owner_->GetSel(selStart, selEnd);
        const wxColour text = wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOWTEXT);
        const wxColour selectedText = wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHTTEXT);
        const wxColour selected = wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHT);
        const int lines = static_cast<int>(starts_.size());
        for (int line = owner_->GetFirstVisibleLine(), y = 0; line < lines && y < GetClientSize().y;
             ++line, y += height) {
            const CString shown = LineText(line);
            const int start = starts_[static_cast<size_t>(line)];
            const int x = kMargin - left_;
            dc.SetTextForeground(text);
            dc.DrawText(Wx(shown), x, y);
            // The selected part of the line, drawn over it.
            const int from = std::clamp(selStart - start, 0, shown.GetLength());
            const int to = std::clamp(selEnd - start, 0, shown.GetLength());
            if (to <= from) continue;
            const int left = x + dc.GetTextExtent(Wx(shown.Left(from))).x;
            const wxString part = Wx(shown.Mid(from, to - from));
            dc.SetBrush(wxBrush(selected));
            dc.SetPen(*wxTRANSPARENT_PEN);
            dc.DrawRectangle(left, y, dc.GetTextExtent(part).x, height);
            dc.SetTextForeground(selectedText);
            dc.DrawText(part, left, y);
        }
    }

    static constexpr int kMargin = 2;
    LogTextView* owner_;
    std::vector<int> starts_;
    int indexedLength_ = 0;
    int widest_ = 0;  // characters of the longest line
    int left_ = 0;    // pixels scrolled to the right
    int anchor_ = 0;  // where the mouse selection began
};

// The wrapped face: the toolkit's read-only text control, which breaks lines at words within its
// width and scrolls only up and down. It shows the owner's text as plain text; what the user
// selects with the mouse or the keys becomes the owner's selection, so that a Copy or a menu
// acting on the owner finds it.
class LogTextView::WrappingFace final : public LogTextFace<wxTextCtrl> {
  public:
    WrappingFace(LogTextView& owner, wxWindow* host)
        : LogTextFace<wxTextCtrl>(
              host, wxID_ANY, wxString(), wxDefaultPosition, host->GetClientSize(),
              wxTE_MULTILINE | wxTE_READONLY | wxTE_NOHIDESEL | wxTE_WORDWRAP | wxVSCROLL | wxBORDER_SUNKEN),
          owner_(&owner) {
        SetFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
        Bind(wxEVT_CONTEXT_MENU, [this](wxContextMenuEvent& event) {
            if (!owner_) return;
            wxPoint at = event.GetPosition();
            if (at == wxDefaultPosition) at = ClientToScreen(wxPoint(0, 0));
            TakeSelection();
            owner_->OnContextMenu(POINT{at.x, at.y});
        });
        auto followSelection = [this](auto& event) {
            event.Skip();
            CallAfter([this] { TakeSelection(); });
        };
        Bind(wxEVT_LEFT_UP, followSelection);
        Bind(wxEVT_KEY_UP, followSelection);
        ShowChanges();
        host->PostSizeEvent();
    }
    ~WrappingFace() override {
        if (owner_) owner_->face_ = nullptr;
    }

    void Release() override {
        owner_ = nullptr;
        Destroy();
    }
    void ShowChanges() override {
        if (!owner_ || taking_) return;
        const wxString text = Wx(owner_->GetText());
        if (GetValue() != text) ChangeValue(text);
        int start = 0, end = 0;
        owner_->GetSel(start, end);
        SetSelection(start, end);
    }

  private:
    void TakeSelection() {
        if (!owner_) return;
        long from = 0, to = 0;
        GetSelection(&from, &to);
        taking_ = true;
        owner_->SetSel(static_cast<int>(from), static_cast<int>(to));
        taking_ = false;
    }

    LogTextView* owner_;
    bool taking_ = false;  // the owner is told of the user's selection: nothing to show back
};

namespace faces {

LogTextView::Face* MakeLogTextView(LogTextView& owner, HostWindow host) {
    if (owner.WrapsLines()) return new LogTextView::WrappingFace(owner, HostedIn(host));
    return new LogTextView::ToolkitFace(owner, HostedIn(host));
}

}  // namespace faces

}  // namespace jov::ui
