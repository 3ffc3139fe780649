#pragma once
// OLE dates (days since 30 December 1899) and the toolkit's dates, whole days only, and the
// width of a date picker. Internal to the toolkit's windows.

#include <wx/combo.h>
#include <wx/datectrl.h>
#include <wx/datetime.h>
#include <wx/intl.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <cmath>

namespace jov::ui {

// The Julian day number of the OLE dates' day 0.
inline constexpr double kOleEpochJdn = 2415018.5;

// The day of a date; 0 for none.
inline double OleDayOf(const wxDateTime& date) {
    return date.IsValid() ? std::floor(date.GetJDN() - kOleEpochJdn) : 0.0;
}

// The date of a day; an invalid date for 0.
inline wxDateTime DateOfOleDay(double ole) {
    wxDateTime date;
    if (ole != 0) date.Set(std::floor(ole) + kOleEpochJdn);
    return date;
}

// The format a date picker shows and reads its days in: the user's short date format with the
// century, as the toolkit's picker takes it.
inline wxString PickerDateFormat() {
    wxString format = wxLocale::GetInfo(wxLOCALE_SHORT_DATE_FMT);
    format.Replace("%y", "%Y");
    return format;
}

// The text box the toolkit's drop-down picker is typed into (null when it has none).
inline wxTextCtrl* PickerTextOf(const wxDatePickerCtrl& picker) {
    for (wxWindow* child : picker.GetChildren())
        if (auto* combo = dynamic_cast<wxComboCtrl*>(child)) return combo->GetTextCtrl();
    return nullptr;
}

// Whether the picker takes a typed text as a day: it reads the text's start in its format, and
// keeps its day (saying nothing) for a text it cannot read.
inline bool PickerTakesText(const wxString& typed) {
    wxDateTime date;
    date.ParseFormat(typed, PickerDateFormat());
    return date.IsValid();
}

// The width a drop-down date picker needs to show the longest date of its format whole (the
// user's short date format with the century, two-digit days and months, the widest month name),
// beside its button; `atLeast` when that is wider. The toolkit's own picker is sized for a
// shorter text. Measured again once the picker shows: its text's padding is known only then.
inline int DatePickerWidth(const wxDatePickerCtrl& picker, int atLeast) {
    const wxComboCtrl* combo = nullptr;
    for (const wxWindow* child : picker.GetChildren())
        if ((combo = dynamic_cast<const wxComboCtrl*>(child))) break;
    if (!combo || !combo->GetTextCtrl()) return std::max(atLeast, picker.GetBestSize().x);
    const wxString format = PickerDateFormat();
    int longest = 0;
    for (int month = wxDateTime::Jan; month <= wxDateTime::Dec; ++month) {
        const wxDateTime date(28, static_cast<wxDateTime::Month>(month), 2000);
        longest = std::max(longest, combo->GetTextCtrl()->GetTextExtent(date.Format(format)).x);
    }
    // Beside its text the picker holds its button and the spacing around it, as it lays them out.
    const int aside = std::max(combo->GetSize().x - combo->GetTextCtrl()->GetSize().x,
                               const_cast<wxComboCtrl*>(combo)->GetButtonSize().x);
    return std::max(atLeast, combo->GetTextCtrl()->GetSizeFromTextSize(longest).x + aside);
}

}  // namespace jov::ui
