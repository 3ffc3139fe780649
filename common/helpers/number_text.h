#pragma once
// Reading numbers out of provider and user texts, and writing them back short. Built into the engine and the
// client programs alike, so that every program reads a number text the same way.

#include <string_view>

#include "platform/win/cstring.h"

// Reads a number in plain, grouped, currency, accounting or percent form: "1,234.50", "$1,234",
// "(12.5)" (negative), "12%" (not scaled), "1.5E3", with leading blanks and surrounding double
// quotes. Thousands separators must stand three digits apart. A text it does not accept (a
// number beyond a double's range among them) gives 0.0; it never fails otherwise.
double ParseNumber(const CString& text);

// The C library's text-to-double reading, independent of the process locale: leading white
// space, a sign, digits with a '.' decimal point, an exponent, "inf" and "nan". `consumed`
// receives the number of characters read (0 when no number starts the text). A number beyond a
// double's range reads as infinity (too large) or zero (too small), as strtod reads it, and sets
// `outOfRange`.
double ReadLeadingDouble(const wchar_t* text, int* consumed = nullptr, bool* outOfRange = nullptr);

// True when the whole text (blanks around it aside) is one finite number in the C library's
// form ("189.5", "-1.2e3") within a double's range, which goes to `value`. Provider readers use
// it so that a word, or a number too long to hold, where a number belongs is told apart from a 0.
bool ReadNumberText(const CString& text, double& value);
// The same for a text of printable ASCII characters (blanks around it aside), as a provider's
// answer holds them, read where it lies.
bool ReadNumberText(std::string_view text, double& value);

// "%f" with trailing zeros and then a trailing point removed: 100 gives "100", 2.5 "2.5",
// 0.0000001 "0".
CString FormatNumberTrimmed(double value);
