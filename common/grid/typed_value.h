#pragma once
// Text the user typed into a cell, a property item or the filter page, read back as the value it
// stands for in the user's conventions.

#include "common/grid/number_locale.h"
#include "platform/win/cstring.h"

// A date, date part only: its whole days; 0 for a text that is no date (or an empty one); -1 for
// a date that reads as one but lies outside what a date can hold.
double ReadTypedDate(const CString& text);

// A number in the locale's separators (grouped, in parentheses, with a percent sign); 0 for an
// empty or unreadable text.
double ReadTypedNumber(const CString& text, const NumberLocale& locale = NumberLocale::User());
