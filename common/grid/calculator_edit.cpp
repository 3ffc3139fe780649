#include "common/grid/calculator_edit.h"

#include <cmath>
#include <cwchar>

#include "common/grid/typed_value.h"

double CjovBCGPCalculatorEdit::GetValue() const { return ReadTypedNumber(m_text, m_locale); }

void CjovBCGPCalculatorEdit::SetValue(double value) {
    if (value == 0 || !std::isfinite(value)) {
        m_text.Empty();
        return;
    }
    wchar_t buffer[64];
    std::swprintf(buffer, 64, L"%.15g", value);
    std::wstring text = buffer;
    const size_t point = text.find(L'.');
    if (point != std::wstring::npos) text.replace(point, 1, m_locale.decimalSeparator);
    m_text = CString(text.c_str());
}

void CjovBCGPCalculatorEdit::OnCalculatorUserCommand(UINT id) {
    const double value = GetValue();
    switch (id) {
        case kSinh:
            SetValue(std::sinh(value));
            break;
        case kCosh:
            SetValue(std::cosh(value));
            break;
        case kTanh:
            SetValue(std::tanh(value));
            break;
        case kAbs:
            SetValue(std::fabs(value));
            break;
        default:
            break;
    }
}
