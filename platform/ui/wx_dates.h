#pragma once
// OLE dates (days since 30 December 1899) and the toolkit's dates, whole days only. Internal to
// the toolkit's windows.

#include <wx/datetime.h>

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

}  // namespace jov::ui
