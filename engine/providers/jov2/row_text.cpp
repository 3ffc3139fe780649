#include "engine/providers/jov2/row_text.h"

#include <algorithm>
#include <cstdint>

#include "common/helpers/number_text.h"

namespace {

bool IsDigit(wchar_t c) { return c >= L'0' && c <= L'9'; }

// Plain decimals ("-185.64", "1704297600000"), the bulk of every package, read without the
// general reader: at most 15 digits, so mantissa and power of ten are exact doubles and their
// quotient is the correctly rounded value, as the general reader gives it.
bool ReadPlainDecimal(std::wstring_view text, double& value) {
    size_t i = 0;
    const bool negative = !text.empty() && text[0] == L'-';
    if (negative) ++i;
    std::int64_t mantissa = 0;
    int digits = 0, decimals = 0;
    bool point = false;
    for (; i < text.size(); ++i) {
        const wchar_t c = text[i];
        if (IsDigit(c)) {
            if (++digits > 15) return false;
            mantissa = mantissa * 10 + (c - L'0');
            if (point) ++decimals;
        } else if (c == L'.' && !point) {
            point = true;
        } else {
            return false;
        }
    }
    if (digits == 0) return false;
    static constexpr double kPowers[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                         1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    value = static_cast<double>(mantissa) / kPowers[decimals];
    if (negative) value = -value;
    return true;
}
bool IsBlank(wchar_t c) { return c == L' ' || (c >= L'\t' && c <= L'\r'); }

}  // namespace

double ReadRowNumber(std::wstring_view text) {
    if (!text.empty() && text.back() == L'\r') text.remove_suffix(1);
    if (text.empty()) return 0.0;
    double value = 0;
    if (ReadPlainDecimal(text, value)) return value;
    return ParseNumber(CString(text));
}

std::int32_t ReadRowInteger(std::wstring_view text) {
    size_t i = 0;
    while (i < text.size() && IsBlank(text[i])) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == L'+' || text[i] == L'-')) negative = text[i++] == L'-';
    std::int64_t value = 0;
    // Digits beyond the 32-bit range only keep the value above it (it is cut to the largest
    // integer below), so that no run of digits overflows the sum.
    auto addDigit = [&value](wchar_t digit) {
        value = std::min<std::int64_t>(value * 10 + (digit - L'0'), std::int64_t{INT32_MAX} + 1);
    };
    size_t groupStart = i;
    while (i < text.size() && IsDigit(text[i])) addDigit(text[i++]);
    // Thousands commas: only after a first group of one to three digits, each followed by
    // exactly three digits.
    if (i - groupStart >= 1 && i - groupStart <= 3) {
        while (i + 3 < text.size() && text[i] == L',' && IsDigit(text[i + 1]) && IsDigit(text[i + 2]) &&
               IsDigit(text[i + 3]) && (i + 4 >= text.size() || !IsDigit(text[i + 4]))) {
            for (size_t k = 1; k <= 3; ++k) addDigit(text[i + k]);
            i += 4;
        }
    }
    if (value > INT32_MAX) value = INT32_MAX;
    return static_cast<std::int32_t>(negative ? -value : value);
}

bool ReadRowBool(std::wstring_view text) { return text == L"true"; }

CString SqlLiteral(const CString& value) {
    std::wstring quoted = L"'";
    const std::wstring& text = value.str();
    quoted.reserve(text.size() + 2);
    for (wchar_t c : text) {
        if (c == L'\'' || c == L'\\') quoted += c;
        quoted += c;
    }
    quoted += L'\'';
    return CString(std::move(quoted));
}

CString CleanServerText(const CString& text) {
    CString cleaned = text;
    cleaned.Trim();
    cleaned.Remove(L'\'');
    if (cleaned.GetLength() > 40) cleaned.Truncate(40);
    return cleaned;
}
