#include "platform/ui/form_dialog.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/datectrl.h>
#include <wx/dialog.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "platform/ui/toolkit.h"
#include "platform/ui/window_placement.h"

namespace jov::ui {

class FormDialog::Face : public wxDialog {
  public:
    Face(FormDialog& owner, const std::vector<CString>& choices)
        : wxDialog(nullptr, wxID_ANY, wxString(owner.layout_.caption.GetString())), owner_(owner) {
        const FormDialog::Layout& layout = owner.layout_;
        auto* column = new wxBoxSizer(wxVERTICAL);
        column->Add(new wxStaticText(this, wxID_ANY, wxString(layout.textLabel.GetString())), 0, wxLEFT | wxTOP, 6);
        text = new wxTextCtrl(this, wxID_ANY);
        text->SetHint(wxString(layout.textHint.GetString()));
        column->Add(text, 0, wxEXPAND | wxALL, 6);
        column->Add(new wxStaticText(this, wxID_ANY, wxString(layout.listLabel.GetString())), 0, wxLEFT, 6);
        list = new wxChoice(this, wxID_ANY);
        for (const CString& choice : choices) list->Append(wxString(choice.GetString()));
        list->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) {
            if (owner_.events_.onSelect) owner_.events_.onSelect();
        });
        column->Add(list, 0, wxEXPAND | wxALL, 6);
        column->Add(new wxStaticText(this, wxID_ANY, wxString(layout.dateLabel.GetString())), 0, wxLEFT, 6);
        date = new wxDatePickerCtrl(this, wxID_ANY, wxDefaultDateTime, wxDefaultPosition, wxDefaultSize,
                                    wxDP_DROPDOWN | wxDP_ALLOWNONE);
        date->SetRange(wxInvalidDateTime, wxDateTime::Now());
        column->Add(date, 0, wxALL, 6);
        for (const CString& label : layout.checkLabels) {
            checks.push_back(new wxCheckBox(this, wxID_ANY, wxString(label.GetString())));
            column->Add(checks.back(), 0, wxLEFT | wxRIGHT | wxBOTTOM, 6);
        }
        auto* buttons = new wxBoxSizer(wxHORIZONTAL);
        auto* ok = new wxButton(this, wxID_OK, "OK");
        ok->SetDefault();
        buttons->Add(ok, 0, wxALL, 4);
        buttons->Add(new wxButton(this, wxID_APPLY, "&Apply"), 0, wxALL, 4);
        buttons->Add(new wxButton(this, wxID_CANCEL, "Cancel"), 0, wxALL, 4);
        column->Add(buttons, 0, wxALIGN_RIGHT);
        SetSizerAndFit(column);
        Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Apply(); }, wxID_APPLY);
        Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
            Apply();
            owner_.Close();
        }, wxID_OK);
        Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { owner_.Close(); }, wxID_CANCEL);
        Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) { owner_.Close(); });
        CentreOnScreen();
        KeepInsideWorkArea(this);
    }

    wxTextCtrl* text = nullptr;
    wxChoice* list = nullptr;
    wxDatePickerCtrl* date = nullptr;
    std::vector<wxCheckBox*> checks;

  private:
    void Apply() {
        if (owner_.events_.onApply) owner_.events_.onApply();
    }
    FormDialog& owner_;
};

FormDialog::~FormDialog() {
    if (face_) face_->Destroy();
}

bool FormDialog::Create(const Layout& layout, const std::vector<CString>& choices, Events events) {
    if (created_) return false;
    layout_ = layout;
    events_ = std::move(events);
    checks_.assign(layout.checkLabels.size(), false);
    created_ = true;
    if (OnToolkitThread()) {
        face_ = new Face(*this, choices);
        face_->Show();
        face_->Raise();
        face_->text->SetFocus();
    }
    return true;
}

void FormDialog::BringToFront() {
    if (face_) face_->Raise();
}

void FormDialog::Close() {
    if (!created_) return;
    created_ = false;
    if (face_) {
        // Keep what the controls held for a last read by the owner.
        text_ = GetText();
        face_->Hide();
        face_->Destroy();
        face_ = nullptr;
    }
    if (events_.onClose) events_.onClose();
}

CString FormDialog::GetText() const {
    return face_ ? CString(face_->text->GetValue().wc_str()) : text_;
}

void FormDialog::SetText(const CString& text) {
    text_ = text;
    if (face_) face_->text->ChangeValue(wxString(text.GetString()));
}

int FormDialog::GetSelection() const { return face_ ? face_->list->GetSelection() : selection_; }

void FormDialog::SetSelection(int index) {
    selection_ = index;
    if (face_) face_->list->SetSelection(index);
}

std::optional<FormDialog::Date> FormDialog::GetDate() const {
    if (!face_) return date_;
    const wxDateTime value = face_->date->GetValue();
    if (!value.IsValid()) return std::nullopt;
    return Date{value.GetYear(), static_cast<int>(value.GetMonth()) + 1, value.GetDay()};
}

void FormDialog::SetDate(std::optional<Date> date) {
    date_ = date;
    if (face_)
        face_->date->SetValue(date ? wxDateTime(static_cast<wxDateTime::wxDateTime_t>(date->day),
                                                static_cast<wxDateTime::Month>(date->month - 1), date->year)
                                   : wxInvalidDateTime);
}

void FormDialog::EnableDate(bool on) {
    if (face_) face_->date->Enable(on);
}

bool FormDialog::GetCheck(int index) const {
    if (index < 0 || static_cast<std::size_t>(index) >= checks_.size()) return false;
    return face_ ? face_->checks[static_cast<std::size_t>(index)]->GetValue() : checks_[static_cast<std::size_t>(index)];
}

void FormDialog::SetCheck(int index, bool on) {
    if (index < 0 || static_cast<std::size_t>(index) >= checks_.size()) return;
    checks_[static_cast<std::size_t>(index)] = on;
    if (face_) face_->checks[static_cast<std::size_t>(index)]->SetValue(on);
}

void FormDialog::EnableCheck(int index, bool on) {
    if (index < 0 || static_cast<std::size_t>(index) >= checks_.size()) return;
    if (face_) face_->checks[static_cast<std::size_t>(index)]->Enable(on);
}

}  // namespace jov::ui
