#include "engine/providers/owndata/row_text.h"

#include "common/helpers/number_text.h"

double ReadRowNumber(std::wstring_view text) {
    if (!text.empty() && text.back() == L'\r') text.remove_suffix(1);
    if (text.empty()) return 0.0;
    return ParseNumber(CString(text));
}

namespace {

bool IsDigit(wchar_t c) { return c >= L'0' && c <= L'9'; }
bool IsBlank(wchar_t c) { return c == L' ' || (c >= L'\t' && c <= L'\r'); }

}  // namespace

std::int32_t ReadRowInteger(std::wstring_view text) {
    size_t i = 0;
    while (i < text.size() && IsBlank(text[i])) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == L'+' || text[i] == L'-')) negative = text[i++] == L'-';
    std::int64_t value = 0;
    size_t groupStart = i;
    while (i < text.size() && IsDigit(text[i])) value = value * 10 + (text[i++] - L'0');
    // Thousands commas: only after a first group of one to three digits, each followed by
    // exactly three digits.
    if (i - groupStart >= 1 && i - groupStart <= 3) {
        while (i + 3 < text.size() && text[i] == L',' && IsDigit(text[i + 1]) && IsDigit(text[i + 2]) &&
               IsDigit(text[i + 3]) && (i + 4 >= text.size() || !IsDigit(text[i + 4]))) {
            for (size_t k = 1; k <= 3; ++k) value = value * 10 + (text[i + k] - L'0');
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
