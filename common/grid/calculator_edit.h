#pragma once
// CjovBCGPCalculatorEdit: the number field of the header filter page, with the calculator as its
// drop-down. Its text is a number in the user's separators; the calculator's result comes back
// in the same form, and the calculator's user commands turn the value into its hyperbolic sine
// (100), cosine (101), tangent (102) or absolute value (103). The filter page adds no user
// commands to the calculator.

#include "common/grid/number_locale.h"
#include "platform/win/cstring.h"
#include "platform/win/win_types.h"

class CjovBCGPCalculatorEdit {
  public:
    static constexpr UINT kSinh = 100;
    static constexpr UINT kCosh = 101;
    static constexpr UINT kTanh = 102;
    static constexpr UINT kAbs = 103;

    explicit CjovBCGPCalculatorEdit(const NumberLocale& locale = NumberLocale::User()) : m_locale(locale) {}

    void SetText(const CString& text) { m_text = text; }
    const CString& GetText() const { return m_text; }
    // The text read in the user's separators (0 when it is no number), and a value written in them
    // (an empty text for 0, as an unfiltered number field shows).
    double GetValue() const;
    void SetValue(double value);
    // Another command than the four keeps the value.
    void OnCalculatorUserCommand(UINT id);

  private:
    NumberLocale m_locale;
    CString m_text;
};
