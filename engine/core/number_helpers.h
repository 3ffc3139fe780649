#pragma once
// Rounding, comparing and writing numbers at a number of decimals, and character tests of
// number texts. FormatNumberTrimmed, which the client programs share, comes from common/helpers.
// No state, no errors: out-of-range arguments leave values unchanged.

#include "common/helpers/number_text.h"
#include "platform/win/cstring.h"

// Rounds half away from zero to the decimals (-5 to 6; negative decimals round to tens,
// hundreds...); other decimals return the value unchanged.
double RoundToDecimals(double value, int decimals);
void RoundToDecimalsInPlace(double& value, int decimals);

// -1, 0 or 1; values less than 1 apart compare equal when their difference, scaled by the
// precision's factor (index 0 to 8: 0, 1, 10, 100, 1e3, 1e4, 1e5, 1e7, 1e8), truncates to 0.
int CompareToDecimals(double a, double b, int precisionIndex);

// Every character a digit or '.' (IsNumericText), a digit or '-' (IsIntegerText); true for an
// empty text. Neither checks where or how often '.' and '-' stand.
bool IsNumericText(const CString& text);
bool IsIntegerText(const CString& text);
