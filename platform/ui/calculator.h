#pragma once
// The UI pack's calculator, as the drop-down of a number field shows it: a keypad whose keys
// build a number and run the four operations, without a display. The field's face draws the
// keys and hands their presses here.

#include <string>

#include "platform/win/cstring.h"

namespace jov::ui {

class CBCGPCalculator {
  public:
    // The keys: digits, '.', '+', '-', '*', '/', '=', 'C' clears everything, 'E' the number being
    // typed, 'N' changes its sign, '\b' takes back its last digit. False for any other key.
    bool PressKey(wchar_t key);
    // The number shown (0 after an error such as a division by zero).
    double GetValue() const;
    void SetValue(double value);
    // The number shown, with '.' as its decimal point, or "Error".
    CString GetDisplay() const;
    bool HasError() const { return error_; }

  private:
    void Apply();

    std::wstring entry_ = L"0";
    double accumulator_ = 0;
    wchar_t pending_ = 0;
    bool fresh_ = true;  // the next digit starts a new number
    bool error_ = false;
};

}  // namespace jov::ui
