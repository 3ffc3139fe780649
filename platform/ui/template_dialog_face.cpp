// Dialogs made from dialog resources (platform/win/dialog.h) on the desktop: every control of
// the template at its place in dialog units, the template's buttons routed back to the dialog as
// commands, masked edits that take typed and pasted text as their filter says, up-down controls
// that step their buddy. Installed as the dialogs' modal runner while the toolkit runs.

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/clipbrd.h>
#include <wx/dcclient.h>
#include <wx/dialog.h>
#include <wx/renderer.h>
#include <wx/settings.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <functional>
#include <map>
#include <optional>

#include "platform/ui/modal_run.h"
#include "platform/ui/toolkit.h"
#include "platform/ui/window_placement.h"
#include "platform/ui/wx_face.h"
#include "platform/win/dialog.h"
#include "platform/win/window_styles.h"

namespace jov::ui::faces {

namespace {

using jov::win::DialogControlResource;
using jov::win::DialogResource;

// The toolkit's ids of the template's controls are apart from its own (wxID_OK...), so that
// the toolkit's own handling of OK and Cancel never closes the dialog behind the dialog's back.
int WxId(UINT id) { return wxID_HIGHEST + 1 + static_cast<int>(id & 0xFFFF); }

bool IsClass(const DialogControlResource& control, const wchar_t* name) {
    return CString(std::wstring(control.windowClass)).CompareNoCase(name) == 0;
}

// An up-down control at its template's size: two arrow buttons, one above the other. (The
// toolkit's own spin button wants more room than a template gives it.)
class UpDownArrows final : public wxWindow {
  public:
    UpDownArrows(wxWindow* parent, int id, wxPoint at, wxSize size, std::function<void(int)> step)
        : wxWindow(parent, id, at, size), step_(std::move(step)) {
        SetMinSize(size);
        Bind(wxEVT_PAINT, [this](wxPaintEvent&) { Paint(); });
        // A quick second click comes as a double click: each steps once.
        auto press = [this](wxMouseEvent& event) {
            pressed_ = event.GetY() < GetClientSize().y / 2 ? 1 : -1;
            Refresh();
            step_(pressed_);
        };
        Bind(wxEVT_LEFT_DOWN, press);
        Bind(wxEVT_LEFT_DCLICK, press);
        Bind(wxEVT_LEFT_UP, [this](wxMouseEvent&) {
            pressed_ = 0;
            Refresh();
        });
        Bind(wxEVT_LEAVE_WINDOW, [this](wxMouseEvent&) {
            pressed_ = 0;
            Refresh();
        });
    }
    bool AcceptsFocus() const override { return false; }

  private:
    void Paint() {
        wxPaintDC dc(this);
        const wxSize size = GetClientSize();
        const int half = size.y / 2;
        const wxRect halves[] = {wxRect(0, 0, size.x, half), wxRect(0, half, size.x, size.y - half)};
        for (int i = 0; i < 2; ++i) {
            const bool pressed = pressed_ == (i == 0 ? 1 : -1);
            wxRendererNative::Get().DrawPushButton(this, dc, halves[i],
                                                   pressed ? static_cast<int>(wxCONTROL_PRESSED) : 0);
            const wxRect& r = halves[i];
            const int middle = r.x + r.width / 2;
            const int arrow = std::max(2, std::min(r.width, r.height) / 4);
            const int centre = r.y + r.height / 2;
            const wxPoint up[] = {wxPoint(middle - arrow, centre + arrow / 2),
                                  wxPoint(middle + arrow, centre + arrow / 2),
                                  wxPoint(middle, centre - arrow / 2 - 1)};
            const wxPoint down[] = {wxPoint(middle - arrow, centre - arrow / 2),
                                    wxPoint(middle + arrow, centre - arrow / 2),
                                    wxPoint(middle, centre + arrow / 2 + 1)};
            dc.SetPen(*wxTRANSPARENT_PEN);
            dc.SetBrush(wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNTEXT)));
            dc.DrawPolygon(3, i == 0 ? up : down);
        }
    }

    std::function<void(int)> step_;
    int pressed_ = 0;  // 1 the upper arrow, -1 the lower one
};

class TemplateDialogFace final : public wxDialog, public CDialog::Face {
  public:
    TemplateDialogFace(CDialog& owner, const DialogResource& resource)
        : wxDialog(nullptr, wxID_ANY, Wx(CString(std::wstring(resource.caption))), wxDefaultPosition,
                   wxDefaultSize, wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX),
          owner_(owner) {
        SetClientSize(ConvertDialogToPixels(wxSize(resource.width, resource.height)));
        for (const DialogControlResource& control : resource.controls) Add(control);
        Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& event) {
            if (event.GetKeyCode() == WXK_ESCAPE)
                owner_.OnButton(IDCANCEL);
            else
                event.Skip();
        });
        Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent& event) {
            owner_.OnButton(IDCANCEL);
            if (!owner_.IsEnded() && event.CanVeto()) event.Veto();
        });
        CentreOnScreen();
        KeepInsideWorkArea(this);
    }

    // The first edit takes the keyboard, its text selected, so that a number can be typed at once.
    void FocusFirstEdit() {
        for (auto& [id, window] : windows_)
            if (auto* edit = dynamic_cast<wxTextCtrl*>(window)) {
                edit->SetFocus();
                edit->SelectAll();
                return;
            }
    }

    CString ReadText(int id) const override {
        wxWindow* window = Find(id);
        if (auto* edit = dynamic_cast<wxTextCtrl*>(window)) return FromWx(edit->GetValue());
        return window ? FromWx(window->GetLabel()) : CString();
    }
    void WriteText(int id, const CString& text) override {
        wxWindow* window = Find(id);
        if (auto* edit = dynamic_cast<wxTextCtrl*>(window))
            edit->ChangeValue(Wx(text));
        else if (window && !dynamic_cast<UpDownArrows*>(window))
            window->SetLabel(Wx(text));
    }
    bool ReadCheck(int id) const override {
        auto* box = dynamic_cast<wxCheckBox*>(Find(id));
        return box && box->GetValue();
    }
    void WriteCheck(int id, bool checked) override {
        if (auto* box = dynamic_cast<wxCheckBox*>(Find(id))) box->SetValue(checked);
    }
    void End(int result) override {
        if (IsModal()) EndModal(result);
    }

  private:
    wxWindow* Find(int id) const {
        auto it = windows_.find(id);
        return it == windows_.end() ? nullptr : it->second;
    }

    void Add(const DialogControlResource& control) {
        const wxPoint at = ConvertDialogToPixels(wxPoint(control.x, control.y));
        const wxSize size = ConvertDialogToPixels(wxSize(control.width, control.height));
        const int id = static_cast<int>(control.id);
        const int wxId = control.id == static_cast<UINT>(-1) ? wxID_ANY : WxId(control.id);
        const wxString text = Wx(CString(std::wstring(control.text)));
        wxWindow* window = nullptr;
        if (IsClass(control, L"BUTTON") && (control.style & BS_TYPEMASK) == BS_AUTOCHECKBOX) {
            window = new wxCheckBox(this, wxId, text, at, size);
        } else if (IsClass(control, L"BUTTON")) {
            auto* button = new wxButton(this, wxId, text, at, size);
            if ((control.style & BS_TYPEMASK) == BS_DEFPUSHBUTTON) button->SetDefault();
            button->Bind(wxEVT_BUTTON, [this, id](wxCommandEvent&) { owner_.OnButton(id); });
            window = button;
        } else if (IsClass(control, L"EDIT")) {
            window = AddEdit(id, wxId, at, size);
        } else if (IsClass(control, L"msctls_updown32")) {
            window = AddUpDown(id, wxId, at, size);
        } else {
            window = new wxStaticText(this, wxId, text, at, size);
        }
        if (control.id != static_cast<UINT>(-1)) windows_[id] = window;
    }

    wxWindow* AddEdit(int id, int wxId, wxPoint at, wxSize size) {
        auto* edit = new wxTextCtrl(this, wxId, wxString(), at, size);
        // A typed character goes in only when the field may hold the text it makes.
        edit->Bind(wxEVT_CHAR, [this, id, edit](wxKeyEvent& event) {
            const wxChar typed = event.GetUnicodeKey();
            if (typed == WXK_NONE || typed < WXK_SPACE || typed == WXK_DELETE || event.ControlDown() ||
                event.AltDown()) {
                event.Skip();
                return;
            }
            Offer(id, edit, CString(static_cast<wchar_t>(typed)));
        });
        // A paste is offered one character after the other, as if typed.
        edit->Bind(wxEVT_TEXT_PASTE, [this, id, edit](wxClipboardTextEvent&) {
            wxString pasted;
            if (wxTheClipboard->Open()) {
                wxTextDataObject data;
                if (wxTheClipboard->GetData(data)) pasted = data.GetText();
                wxTheClipboard->Close();
            }
            Offer(id, edit, FromWx(pasted));
        });
        // The arrow keys step an up-down control that has the edit as its buddy.
        edit->Bind(wxEVT_KEY_DOWN, [this, id](wxKeyEvent& event) {
            const int spin = SpinOf(id);
            if (spin && (event.GetKeyCode() == WXK_UP || event.GetKeyCode() == WXK_DOWN))
                owner_.StepUpDown(spin, event.GetKeyCode() == WXK_UP ? 1 : -1);
            else
                event.Skip();
        });
        return edit;
    }

    wxWindow* AddUpDown(int id, int wxId, wxPoint at, wxSize size) {
        auto* arrows =
            new UpDownArrows(this, wxId, at, size, [this, id](int delta) { owner_.StepUpDown(id, delta); });
        spins_[owner_.GetUpDownBuddy(id)] = id;
        return arrows;
    }

    int SpinOf(int buddy) const {
        auto it = spins_.find(buddy);
        return it == spins_.end() ? 0 : it->second;
    }

    void Offer(int id, wxTextCtrl* edit, const CString& input) {
        long from = 0;
        long to = 0;
        edit->GetSelection(&from, &to);
        int caret = 0;
        const CString text = FromWx(edit->GetValue());
        const CString result =
            owner_.EditAfterInput(id, text, static_cast<int>(from), static_cast<int>(to), input, &caret);
        if (result == text) return;
        edit->ChangeValue(Wx(result));
        edit->SetInsertionPoint(caret);
    }

    CDialog& owner_;
    std::map<int, wxWindow*> windows_;
    std::map<int, int> spins_;  // buddy -> up-down control
};

std::optional<INT_PTR> RunTemplateDialog(CDialog& dialog) {
    if (!OnToolkitThread()) return std::nullopt;
    const DialogResource* resource = dialog.GetTemplate();
    if (!resource) return std::nullopt;
    TemplateDialogFace face(dialog, *resource);
    dialog.AttachFace(&face);
    dialog.OnInitDialog();
    face.FocusFirstEdit();
    const int answer = dialog.IsEnded() ? IDCANCEL : RunModalDialog(face);
    dialog.DetachFace();
    // Ended by the thread's quit rather than by the dialog: as Cancel.
    return answer == IDOK || answer == IDCANCEL || dialog.IsEnded() ? answer : IDCANCEL;
}

}  // namespace

void InstallDialogRunner() { CDialog::SetModalRunner(&RunTemplateDialog); }

void RemoveDialogRunner() { CDialog::SetModalRunner(nullptr); }

}  // namespace jov::ui::faces
