#include "common/helpers/number_text.h"

#include <cmath>

#include <charconv>
#include <cwctype>
#include <string>
#include <string_view>

namespace {

constexpr int kMaxSeparators = 19;
constexpr int kMaxScanned = 257;

bool IsDroppedCharacter(wchar_t c) { return c == L'"' || c == L'%'; }

// The end of the number proper: quote and percent signs that close the text are dropped
// characters and do not make it longer.
int MeaningfulEnd(const std::wstring& rest, int from) {
    int end = static_cast<int>(rest.size());
    while (end > from && IsDroppedCharacter(rest[static_cast<size_t>(end - 1)])) --end;
    return end;
}

// The power of ten of the leading digit of a decimal number text ("123.4" 2, "0.05" -2,
// "1e400" 400); 0 for a text of zeros. Saturates far beyond any double's range.
long DecimalMagnitude(std::string_view text) {
    constexpr long kFar = 100000;
    size_t i = 0;
    long magnitude = 0;
    bool nonZero = false;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        if (text[i] != '0' || nonZero) {
            if (nonZero && magnitude < kFar) ++magnitude;
            nonZero = true;
        }
    }
    if (i < text.size() && text[i] == '.') {
        long zeros = 0;
        for (++i; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
            if (nonZero) continue;
            if (text[i] == '0') {
                if (zeros < kFar) ++zeros;
            } else {
                nonZero = true;
                magnitude = -(zeros + 1);
            }
        }
    }
    if (!nonZero) return 0;
    long exponent = 0;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        const bool negative = i < text.size() && text[i] == '-';
        if (i < text.size() && (text[i] == '-' || text[i] == '+')) ++i;
        for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
            if (exponent < kFar) exponent = exponent * 10 + (text[i] - '0');
        if (negative) exponent = -exponent;
    }
    return magnitude + exponent;
}

}  // namespace

double ReadLeadingDouble(const wchar_t* text, int* consumed, bool* outOfRange) {
    if (consumed) *consumed = 0;
    if (outOfRange) *outOfRange = false;
    if (!text) return 0.0;
    const wchar_t* p = text;
    while (*p && std::iswspace(static_cast<wint_t>(*p))) ++p;
    bool negative = false;
    if (*p == L'+' || *p == L'-') {
        negative = *p == L'-';
        ++p;
    }
    // Only ASCII can belong to a number; copy the longest candidate run as narrow text.
    std::string narrow;
    if (*p == L'+' || *p == L'-') return 0.0;  // one sign only
    for (const wchar_t* q = p; *q && static_cast<unsigned>(*q) < 128; ++q) narrow += static_cast<char>(*q);
    double value = 0.0;
    auto [end, error] = std::from_chars(narrow.data(), narrow.data() + narrow.size(), value);
    if (end == narrow.data()) return 0.0;
    if (error == std::errc::result_out_of_range) {
        // from_chars leaves the value alone; the C library answers infinity for a number too
        // large and zero for one too small, and so does this reading.
        if (outOfRange) *outOfRange = true;
        const std::string_view read(narrow.data(), static_cast<size_t>(end - narrow.data()));
        value = DecimalMagnitude(read) > 0 ? HUGE_VAL : 0.0;
    }
    if (consumed) *consumed = static_cast<int>((p - text) + (end - narrow.data()));
    return negative ? -value : value;
}

double ParseNumber(const CString& source) {
    const std::wstring& text = source.str();
    size_t i = 0;
    while (i < text.size() && text[i] == L' ') ++i;
    if (i < text.size() && text[i] == L'"') ++i;
    bool parenthesised = false;
    if (i < text.size() && text[i] == L'(') {
        parenthesised = true;
        ++i;
    }
    if (i < text.size() && text[i] == L'$') ++i;

    const std::wstring rest = text.substr(i);
    std::wstring buffer;
    int separators[kMaxSeparators];
    int separatorCount = 0;
    int pointAt = -1;
    int exponentAt = -1;
    int closeAt = -1;
    int lastKeptEnd = 0;  // position after the last character that was copied
    const int length = static_cast<int>(rest.size());
    const int meaningfulEnd = MeaningfulEnd(rest, 0);
    int position = 0;
    for (; position < length; ++position) {
        if (position >= kMaxScanned) return 0.0;
        const wchar_t c = rest[static_cast<size_t>(position)];
        if (c == L',') {
            if (separatorCount == kMaxSeparators) return 0.0;
            separators[separatorCount++] = position;
            continue;
        }
        if (IsDroppedCharacter(c)) continue;
        if (c == L' ') {
            for (int j = position; j < length; ++j) {
                if (rest[static_cast<size_t>(j)] != L' ') return 0.0;
            }
            break;
        }
        if (c == L'.') {
            if (pointAt >= 0) return 0.0;
            pointAt = position;
        } else if (c == L'E' || c == L'e') {
            if (exponentAt >= 0 || parenthesised) return 0.0;
            exponentAt = position;
        } else if (c == L'+' || c == L'-') {
            if (parenthesised) return 0.0;
        } else if (c == L')') {
            // Closes the number: only the dropped quote or percent signs may follow.
            if (!parenthesised || position != meaningfulEnd - 1) return 0.0;
            closeAt = position;
        } else if (!std::iswdigit(static_cast<wint_t>(c))) {
            return 0.0;
        }
        buffer += c;
        lastKeptEnd = position + 1;
    }

    if (separatorCount > 0) {
        const int reference = pointAt >= 0      ? pointAt
                              : closeAt >= 0    ? closeAt
                              : exponentAt >= 0 ? exponentAt
                                                : lastKeptEnd;
        for (int s = 0; s < separatorCount; ++s) {
            if ((reference - separators[s]) % 4 != 0) return 0.0;
        }
    }

    if (buffer.empty()) return 0.0;
    if (buffer.size() == 1 && !std::iswdigit(static_cast<wint_t>(buffer[0]))) return 0.0;

    // A parenthesised number is read up to its ')', which counts as read.
    std::wstring number = buffer;
    if (parenthesised) {
        if (closeAt < 0) return 0.0;
        number.pop_back();
    }
    // The number must start at once: no blank, and a sign only as its first character.
    int consumed = 0;
    bool outOfRange = false;
    const double value = ReadLeadingDouble(number.c_str(), &consumed, &outOfRange);
    if (consumed != static_cast<int>(number.size()) || outOfRange) return 0.0;
    return parenthesised ? -value : value;
}

bool ReadNumberText(const CString& text, double& value) {
    CString trimmed = text;
    trimmed.Trim();
    if (trimmed.IsEmpty()) return false;
    int consumed = 0;
    bool outOfRange = false;
    const double read = ReadLeadingDouble(trimmed.GetString(), &consumed, &outOfRange);
    // A number that does not fit a double is as unreadable as a word: never 0, never infinity.
    if (consumed != trimmed.GetLength() || outOfRange || !std::isfinite(read)) return false;
    value = read;
    return true;
}

bool ReadNumberText(std::string_view text, double& value) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    if (text.empty()) return false;
    // One sign, then the C library's form, as ReadLeadingDouble reads it.
    const bool negative = text.front() == '-';
    if (negative || text.front() == '+') text.remove_prefix(1);
    if (text.empty() || text.front() == '+' || text.front() == '-') return false;
    double read = 0.0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), read);
    if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(read)) return false;
    value = negative ? -read : read;
    return true;
}

CString FormatNumberTrimmed(double value) {
    CString text;
    text.Format(L"%f", value);
    text.TrimRight(L'0');
    if (text.Right(1) == L".") text.Truncate(text.GetLength() - 1);
    return text;
}
