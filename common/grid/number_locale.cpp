#include "common/grid/number_locale.h"

#include <charconv>
#include <cmath>
#include <locale>
#include <mutex>
#include <optional>

namespace {

std::mutex g_userLock;
std::optional<NumberLocale> g_user;

NumberLocale ReadEnvironmentLocale() {
    NumberLocale result;
    try {
        const std::locale user("");
        const auto& punct = std::use_facet<std::numpunct<wchar_t>>(user);
        result.decimalSeparator.assign(1, punct.decimal_point());
        const std::string grouping = punct.grouping();
        result.grouping = grouping.empty() ? 0 : static_cast<unsigned char>(grouping[0]);
        if (result.grouping > 9 || result.grouping < 0) result.grouping = 0;
        result.thousandsSeparator = result.grouping > 0 ? std::wstring(1, punct.thousands_sep()) : L"";
    } catch (const std::exception&) {
        return NumberLocale{};
    }
    return result;
}

// Digits of |value| rounded to `decimals` places as "123.456" without sign. The value is first
// printed with six decimals (the C library's "%f", whatever the process locale) and that text is rounded,
// halves away from zero, the way the system's number formatter rounds a number text.
std::string RoundedDigits(double magnitude, int decimals) {
    char printed[400];
    const auto end =
        std::to_chars(printed, printed + sizeof printed, magnitude, std::chars_format::fixed, 6).ptr;
    std::string text(printed, end);
    const auto point = text.find('.');
    text.append(static_cast<size_t>(decimals) + 1, '0');
    std::string whole = text.substr(0, point);
    std::string fraction = text.substr(point + 1, static_cast<size_t>(decimals));
    const char next = text[point + 1 + static_cast<size_t>(decimals)];
    std::string digits = whole + fraction;
    if (next >= '5') {
        int i = static_cast<int>(digits.size()) - 1;
        for (; i >= 0; --i) {
            if (digits[static_cast<size_t>(i)] == '9') {
                digits[static_cast<size_t>(i)] = '0';
            } else {
                ++digits[static_cast<size_t>(i)];
                break;
            }
        }
        if (i < 0) digits.insert(digits.begin(), '1');
    }
    const size_t wholeLength = digits.size() - fraction.size();
    return decimals > 0 ? digits.substr(0, wholeLength) + "." + digits.substr(wholeLength) : digits;
}

}  // namespace

const NumberLocale& NumberLocale::User() {
    std::lock_guard lock(g_userLock);
    if (!g_user) g_user = ReadEnvironmentLocale();
    return *g_user;
}

void NumberLocale::SetUser(const NumberLocale& locale) {
    std::lock_guard lock(g_userLock);
    g_user = locale;
}

void NumberLocale::ResetUser() {
    std::lock_guard lock(g_userLock);
    g_user.reset();
}

CString FormatGroupedNumber(double value, int decimals, NegativeStyle negative, const NumberLocale& locale) {
    if (!std::isfinite(value)) return CString();
    if (decimals < 0) decimals = 0;
    if (decimals > 50) decimals = 50;
    const std::string rounded = RoundedDigits(std::fabs(value), decimals);
    const auto point = rounded.find('.');
    std::string whole = rounded.substr(0, point);
    const bool isZero = rounded.find_first_not_of("0.") == std::string::npos;

    std::wstring text;
    if (whole == "0" && !locale.leadingZero && decimals > 0) whole.clear();
    const int group = locale.grouping;
    for (size_t i = 0; i < whole.size(); ++i) {
        const size_t left = whole.size() - i;
        if (group > 0 && i > 0 && left % static_cast<size_t>(group) == 0) text += locale.thousandsSeparator;
        text += static_cast<wchar_t>(whole[i]);
    }
    if (point != std::string::npos) {
        text += locale.decimalSeparator;
        for (size_t i = point + 1; i < rounded.size(); ++i) text += static_cast<wchar_t>(rounded[i]);
    }
    if (value < 0 && !isZero)
        text = negative == NegativeStyle::Parentheses ? L"(" + text + L")" : L"-" + text;
    return CString(std::move(text));
}
