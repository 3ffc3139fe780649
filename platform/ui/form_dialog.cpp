#include "platform/ui/form_dialog.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/combo.h>
#include <wx/dialog.h>
#include <wx/odcombo.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
// The generic calendar's header needs the common one first.
#include <wx/calctrl.h>

#include <wx/generic/calctrlg.h>

#include <cmath>
#include <cwctype>

#include "platform/ui/toolkit.h"
#include "platform/ui/window_placement.h"
#include "platform/ui/wx_dates.h"
#include "platform/win/clock.h"

namespace jov::ui {

namespace {

wxDateTime ToWx(const FormDialog::Date& date) {
    return wxDateTime(static_cast<wxDateTime::wxDateTime_t>(date.day),
                      static_cast<wxDateTime::Month>(date.month - 1), date.year);
}

FormDialog::Date FromWx(const wxDateTime& date) {
    return {date.GetYear(), static_cast<int>(date.GetMonth()) + 1, date.GetDay()};
}

// No date after today.
FormDialog::Date NoLaterThanToday(const FormDialog::Date& date) {
    const FormDialog::Date today = FormDialog::Today();
    return ToWx(date).IsLaterThan(ToWx(today)) ? today : date;
}

// The calendar under the date box: a click on a day of the page shown picks it and closes it.
class CalendarDrop : public wxGenericCalendarCtrl, public wxComboPopup {
  public:
    bool Create(wxWindow* parent) override {
        const FormDialog::Date today = FormDialog::Today();
        if (!wxGenericCalendarCtrl::Create(parent, wxID_ANY, ToWx(today))) return false;
        SetDateRange(wxDefaultDateTime, ToWx(today));
        Bind(wxEVT_CALENDAR_SEL_CHANGED, [this](wxCalendarEvent& event) {
            const wxDateTime day = event.GetDate();
            const bool samePage = day.GetMonth() == page_.GetMonth() && day.GetYear() == page_.GetYear();
            page_ = day;
            if (samePage) Pick();
        });
        Bind(wxEVT_CALENDAR_DOUBLECLICKED, [this](wxCalendarEvent&) { Pick(); });
        return true;
    }
    wxWindow* GetControl() override { return this; }
    void SetStringValue(const wxString& text) override {
        const std::optional<FormDialog::Date> date = FormDialog::ParseDate(CString(text.wc_str()));
        SetDate(ToWx(date ? NoLaterThanToday(*date) : FormDialog::Today()));
        page_ = GetDate();
    }
    wxString GetStringValue() const override {
        return picked_ ? wxString(FormDialog::FormatDate(FromWx(GetDate())).GetString())
                       : GetComboCtrl()->GetValue();
    }
    void OnPopup() override { picked_ = false; }
    wxSize GetAdjustedSize(int minWidth, int, int) override {
        const wxSize best = GetBestSize();
        return wxSize(std::max(minWidth, best.x), best.y);
    }

  private:
    void Pick() {
        picked_ = true;
        Dismiss();
    }
    wxDateTime page_;
    bool picked_ = false;
};

}  // namespace

FormDialog::Date FormDialog::Today() {
    const double day = std::floor(jov::Clock::OleNow());
    return FromWx(DateOfOleDay(day));
}

CString FormDialog::FormatDate(const Date& date) {
    const wxString month =
        wxDateTime::GetMonthName(static_cast<wxDateTime::Month>(date.month - 1), wxDateTime::Name_Abbr);
    CString text;
    text.Format(L"%02d-%s-%04d", date.day, static_cast<const wchar_t*>(month.wc_str()), date.year);
    return text;
}

std::optional<FormDialog::Date> FormDialog::ParseDate(const CString& text) {
    CString parts[3];
    int count = 0;
    CString rest = text;
    rest.Trim();
    for (int i = 0; i < rest.GetLength(); ++i) {
        const wchar_t c = rest[i];
        if (c == L'-' || c == L'/' || c == L' ' || c == L'.') {
            if (!parts[count].IsEmpty() && ++count == 3) return std::nullopt;
        } else {
            parts[count] += c;
        }
    }
    if (count != 2 || parts[2].IsEmpty()) return std::nullopt;
    const auto number = [](const CString& part, int& value) {
        if (part.IsEmpty() || part.GetLength() > 4) return false;
        value = 0;
        for (int i = 0; i < part.GetLength(); ++i) {
            if (!std::iswdigit(part[i])) return false;
            value = value * 10 + (part[i] - L'0');
        }
        return true;
    };
    int day = 0, month = 0, year = 0;
    if (!number(parts[0], day) || !number(parts[2], year) || parts[2].GetLength() != 4) return std::nullopt;
    if (!number(parts[1], month)) {
        month = 0;
        for (int m = 0; m < 12 && month == 0; ++m)
            for (const auto form : {wxDateTime::Name_Abbr, wxDateTime::Name_Full})
                if (parts[1].CompareNoCase(
                        wxDateTime::GetMonthName(static_cast<wxDateTime::Month>(m), form).wc_str()) == 0)
                    month = m + 1;
    }
    if (month < 1 || month > 12 || day < 1 ||
        day > wxDateTime::GetNumberOfDays(static_cast<wxDateTime::Month>(month - 1), year))
        return std::nullopt;
    return Date{year, month, day};
}

class FormDialog::Face : public wxDialog {
  public:
    Face(FormDialog& owner, const std::vector<CString>& choices)
        : wxDialog(nullptr, wxID_ANY, wxString(owner.layout_.caption.GetString())), owner_(owner) {
        const FormDialog::Layout& layout = owner.layout_;
        auto* column = new wxBoxSizer(wxVERTICAL);
        column->Add(new wxStaticText(this, wxID_ANY, wxString(layout.textLabel.GetString())), 0,
                    wxLEFT | wxTOP, 6);
        text = new wxTextCtrl(this, wxID_ANY);
        text->SetHint(wxString(layout.textHint.GetString()));
        column->Add(text, 0, wxEXPAND | wxALL, 6);
        column->Add(new wxStaticText(this, wxID_ANY, wxString(layout.listLabel.GetString())), 0, wxLEFT, 6);
        // A list drawn by the toolkit's own means: its drop-down is as tall as its choices.
        list = new wxOwnerDrawnComboBox(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, 0,
                                        nullptr, wxCB_READONLY);
        for (const CString& choice : choices) list->Append(wxString(choice.GetString()));
        list->Bind(wxEVT_COMBOBOX, [this](wxCommandEvent&) {
            if (owner_.events_.onSelect) owner_.events_.onSelect();
        });
        column->Add(list, 0, wxEXPAND | wxALL, 6);
        column->Add(new wxStaticText(this, wxID_ANY, wxString(layout.dateLabel.GetString())), 0, wxLEFT, 6);
        date =
            new wxComboCtrl(this, wxID_ANY, wxString(FormatDate(owner.date_.value_or(Today())).GetString()),
                            wxDefaultPosition, wxSize(GetCharWidth() * 16, -1));
        date->SetPopupControl(new CalendarDrop);
        // A typed date is read when the box is left; one that is no date goes back to the last.
        date->GetTextCtrl()->Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& event) {
            owner_.date_ = ReadDate();
            ShowDate();
            event.Skip();
        });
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
        Bind(
            wxEVT_BUTTON, [this](wxCommandEvent&) { Apply(); }, wxID_APPLY);
        Bind(
            wxEVT_BUTTON,
            [this](wxCommandEvent&) {
                Apply();
                owner_.Close();
            },
            wxID_OK);
        Bind(
            wxEVT_BUTTON, [this](wxCommandEvent&) { owner_.Close(); }, wxID_CANCEL);
        Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) { owner_.Close(); });
        // Escape in an open drop-down or calendar closes that only, not the form.
        Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& event) {
            if (event.GetKeyCode() == WXK_ESCAPE && (list->IsPopupShown() || date->IsPopupShown())) {
                list->Dismiss();
                date->Dismiss();
                return;
            }
            event.Skip();
        });
        CentreOnScreen();
        KeepInsideWorkArea(this);
    }

    // The date in the box; the last one when its text is no date, none for an empty box.
    std::optional<Date> ReadDate() const {
        const CString shown(date->GetValue().wc_str());
        if (CString(shown).Trim().IsEmpty()) return std::nullopt;
        const std::optional<Date> typed = ParseDate(shown);
        return typed ? std::optional<Date>(NoLaterThanToday(*typed)) : owner_.date_;
    }
    void ShowDate() {
        date->ChangeValue(owner_.date_ ? wxString(FormatDate(*owner_.date_).GetString()) : wxString());
    }

    wxTextCtrl* text = nullptr;
    wxOwnerDrawnComboBox* list = nullptr;
    wxComboCtrl* date = nullptr;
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
    date_ = Today();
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
        date_ = face_->ReadDate();
        face_->Hide();
        face_->Destroy();
        face_ = nullptr;
    }
    if (events_.onClose) events_.onClose();
}

CString FormDialog::GetText() const { return face_ ? CString(face_->text->GetValue().wc_str()) : text_; }

void FormDialog::SetText(const CString& text) {
    text_ = text;
    if (face_) face_->text->ChangeValue(wxString(text.GetString()));
}

int FormDialog::GetSelection() const { return face_ ? face_->list->GetSelection() : selection_; }

void FormDialog::SetSelection(int index) {
    selection_ = index;
    if (face_) face_->list->SetSelection(index);
}

std::optional<FormDialog::Date> FormDialog::GetDate() const { return face_ ? face_->ReadDate() : date_; }

void FormDialog::SetDate(std::optional<Date> date) {
    date_ = date ? std::optional<Date>(NoLaterThanToday(*date)) : std::nullopt;
    if (face_) face_->ShowDate();
}

CString FormDialog::GetDateText() const {
    if (face_) return CString(face_->date->GetValue().wc_str());
    return date_ ? FormatDate(*date_) : CString();
}

void FormDialog::EnableDate(bool on) {
    if (face_) face_->date->Enable(on);
}

bool FormDialog::GetCheck(int index) const {
    if (index < 0 || static_cast<std::size_t>(index) >= checks_.size()) return false;
    return face_ ? face_->checks[static_cast<std::size_t>(index)]->GetValue()
                 : checks_[static_cast<std::size_t>(index)];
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
