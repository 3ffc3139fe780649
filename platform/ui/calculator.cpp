#include "platform/ui/calculator.h"

#include <cmath>
#include <cwchar>

namespace jov::ui {

namespace {

std::wstring NumberText(double value) {
    wchar_t buffer[64];
    std::swprintf(buffer, 64, L"%.15g", value);
    return buffer;
}

}  // namespace

double CBCGPCalculator::GetValue() const {
    if (error_) return 0;
    return std::wcstod(entry_.c_str(), nullptr);
}

void CBCGPCalculator::SetValue(double value) {
    error_ = !std::isfinite(value);
    entry_ = error_ ? L"0" : NumberText(value);
    accumulator_ = 0;
    pending_ = 0;
    fresh_ = true;
}

CString CBCGPCalculator::GetDisplay() const { return error_ ? CString(L"Error") : CString(entry_.c_str()); }

void CBCGPCalculator::Apply() {
    const double operand = GetValue();
    double result = operand;
    switch (pending_) {
        case L'+':
            result = accumulator_ + operand;
            break;
        case L'-':
            result = accumulator_ - operand;
            break;
        case L'*':
            result = accumulator_ * operand;
            break;
        case L'/':
            if (operand == 0) {
                error_ = true;
                entry_ = L"0";
                return;
            }
            result = accumulator_ / operand;
            break;
        default:
            break;
    }
    if (!std::isfinite(result)) {
        error_ = true;
        entry_ = L"0";
        return;
    }
    entry_ = NumberText(result);
}

bool CBCGPCalculator::PressKey(wchar_t key) {
    // After an error only a fresh start counts.
    if (error_ && key != L'C' && key != L'E' && !(key >= L'0' && key <= L'9')) return true;
    if (error_) {
        error_ = false;
        accumulator_ = 0;
        pending_ = 0;
        entry_ = L"0";
        fresh_ = true;
        if (key == L'C' || key == L'E') return true;
    }
    if ((key >= L'0' && key <= L'9') || key == L'.') {
        if (fresh_) {
            entry_ = L"0";
            fresh_ = false;
        }
        if (key == L'.') {
            if (entry_.find(L'.') == std::wstring::npos) entry_ += L'.';
        } else if (entry_ == L"0") {
            entry_ = std::wstring(1, key);
        } else if (entry_ == L"-0") {
            entry_ = std::wstring(L"-") + key;
        } else {
            entry_ += key;
        }
        return true;
    }
    switch (key) {
        case L'+':
        case L'-':
        case L'*':
        case L'/':
            if (!fresh_ || pending_ == 0) Apply();
            if (error_) return true;
            accumulator_ = GetValue();
            pending_ = key;
            fresh_ = true;
            return true;
        case L'=':
            Apply();
            pending_ = 0;
            fresh_ = true;
            return true;
        case L'C':
            SetValue(0);
            return true;
        case L'E':
            entry_ = L"0";
            fresh_ = false;
            return true;
        case L'N':
            if (entry_ != L"0") entry_ = entry_[0] == L'-' ? entry_.substr(1) : L"-" + entry_;
            return true;
        case L'\b':
            if (fresh_) return true;
            entry_.pop_back();
            if (entry_.empty() || entry_ == L"-") entry_ = L"0";
            return true;
        default:
            return false;
    }
}

}  // namespace jov::ui
