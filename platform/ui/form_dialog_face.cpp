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

#include "platform/ui/window_placement.h"
#include "platform/ui/wx_dates.h"
#include "platform/ui/wx_face.h"

namespace jov::ui {

namespace {

wxDateTime ToWx(const FormDialog::Date& date) {
    return wxDateTime(static_cast<wxDateTime::wxDateTime_t>(date.day),
                      static_cast<wxDateTime::Month>(date.month - 1), date.year);
}

FormDialog::Date DateFromWx(const wxDateTime& date) {
    return {date.GetYear(), static_cast<int>(date.GetMonth()) + 1, date.GetDay()};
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
        SetDate(ToWx(date ? FormDialog::NoLaterThanToday(*date) : FormDialog::Today()));
        page_ = GetDate();
    }
    wxString GetStringValue() const override {
        return picked_ ? wxString(FormDialog::FormatDate(DateFromWx(GetDate())).GetString())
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

class FormDialog::ToolkitFace final : public WxFace<FormDialog::Face, wxDialog> {
  public:
    ToolkitFace(FormDialog& owner, const std::vector<CString>& choices)
        : WxFace(nullptr, wxID_ANY, wxString(owner.layout_.caption.GetString())), owner_(owner) {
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
    std::optional<Date> ReadDate() const override {
        const CString shown(date->GetValue().wc_str());
        if (CString(shown).Trim().IsEmpty()) return std::nullopt;
        const std::optional<Date> typed = ParseDate(shown);
        return typed ? std::optional<Date>(NoLaterThanToday(*typed)) : owner_.date_;
    }
    void ShowDate() override {
        date->ChangeValue(owner_.date_ ? wxString(FormatDate(*owner_.date_).GetString()) : wxString());
    }

    void FocusText() override { text->SetFocus(); }
    CString ReadText() const override { return FromWx(text->GetValue()); }
    void WriteText(const CString& value) override { text->ChangeValue(Wx(value)); }
    int ReadSelection() const override { return list->GetSelection(); }
    void WriteSelection(int index) override { list->SetSelection(index); }
    CString ReadDateText() const override { return FromWx(date->GetValue()); }
    void EnableDateBox(bool on) override { date->Enable(on); }
    bool ReadCheck(int index) const override { return checks[static_cast<std::size_t>(index)]->GetValue(); }
    void WriteCheck(int index, bool on) override { checks[static_cast<std::size_t>(index)]->SetValue(on); }
    void EnableCheckBox(int index, bool on) override { checks[static_cast<std::size_t>(index)]->Enable(on); }

  private:
    wxTextCtrl* text = nullptr;
    wxOwnerDrawnComboBox* list = nullptr;
    wxComboCtrl* date = nullptr;
    std::vector<wxCheckBox*> checks;

    void Apply() {
        if (owner_.events_.onApply) owner_.events_.onApply();
    }
    FormDialog& owner_;
};

FormDialog::Face* faces::MakeFormDialog(FormDialog& owner, const std::vector<CString>& choices) {
    return new FormDialog::ToolkitFace(owner, choices);
}

}  // namespace jov::ui
