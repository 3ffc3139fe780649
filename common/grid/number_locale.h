#pragma once
// The user's number conventions as a grid shows numbers, and the grouped rendering of a number
// by them. Read once from the user's locale; tests and callers may hand in their own.

#include <string>

#include "platform/win/cstring.h"

struct NumberLocale {
    std::wstring decimalSeparator = L".";
    std::wstring thousandsSeparator = L",";
    int grouping = 3;         // digits per group; 0 = no grouping
    bool leadingZero = true;  // "0.5" rather than ".5"

    // The user's locale (the process environment's), read when first asked for. A locale that
    // cannot be read gives the defaults above.
    static const NumberLocale& User();
    // Replaces what User() answers from now on (a program's own choice, or a test's data);
    // ResetUser() goes back to the environment's.
    static void SetUser(const NumberLocale& locale);
    static void ResetUser();
};

// Negative numbers either in parentheses "(1.5)" or with a minus sign "-1.5".
enum class NegativeStyle { Parentheses, MinusSign };

// The value rounded to `decimals` places (halves away from zero), grouped and with the
// separators of `locale`. A value that is not finite gives an empty text.
CString FormatGroupedNumber(double value, int decimals, NegativeStyle negative, const NumberLocale& locale);
