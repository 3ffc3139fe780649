#include "platform/com/ole_date.h"

#include <cmath>
#include <cwchar>
#include <cwctype>
#include <vector>

namespace jov::com {
namespace {

constexpr long long kUnixDaysAtOleEpoch = -25569;  // 1899-12-30 counted from 1970-01-01

long long UnixDaysFromCivil(long long y, unsigned m, unsigned d) {
    y -= m <= 2;
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<long long>(doe) - 719468;
}

void CivilFromUnixDays(long long z, int& y, int& m, int& d) {
    z += 719468;
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    y = static_cast<int>(static_cast<long long>(yoe) + era * 400 + (m <= 2));
}

bool IsLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int DaysInMonth(int y, int m) {
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && IsLeap(y) ? 29 : days[m - 1];
}

}  // namespace

bool IsValidOleDate(double date) { return date >= kMinOleDate && date <= kMaxOleDate; }

long long DaysFromCivil(long long year, unsigned month, unsigned day) {
    return UnixDaysFromCivil(year, month, day) - kUnixDaysAtOleEpoch;
}

bool OleDateFromParts(int year, int month, int day, int hour, int minute, int second, DATE& out) {
    if (year < 100 || year > 9999 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month) ||
        hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59)
        return false;
    const double days =
        static_cast<double>(DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)));
    const double time = (hour * 3600.0 + minute * 60.0 + second) / 86400.0;
    out = days >= 0 ? days + time : days - time;
    return true;
}

bool OleDateToParts(DATE date, OleDateParts& out) {
    if (!std::isfinite(date) || !IsValidOleDate(date)) return false;
    long long days = static_cast<long long>(std::trunc(date));
    long long seconds = std::llround(std::fabs(date - static_cast<double>(days)) * 86400.0);
    if (seconds >= 86400) {
        seconds -= 86400;
        days += 1;
    }
    CivilFromUnixDays(days + kUnixDaysAtOleEpoch, out.year, out.month, out.day);
    out.hour = static_cast<int>(seconds / 3600);
    out.minute = static_cast<int>(seconds / 60 % 60);
    out.second = static_cast<int>(seconds % 60);
    // 1899-12-30 was a Saturday.
    out.dayOfWeek = static_cast<int>(((days % 7) + 7 + 6) % 7) + 1;
    out.dayOfYear = static_cast<int>(days - DaysFromCivil(out.year, 1, 1)) + 1;
    return true;
}

double OleDateToLinear(DATE date) {
    if (date >= 0) return date;
    const double day = std::trunc(date);
    return 2 * day - date;
}

DATE OleDateFromLinear(double linear) {
    if (linear >= 0) return linear;
    const double day = std::floor(linear);
    return day - (linear - day);
}

std::wstring FormatOleDate(DATE date, DWORD flags) {
    OleDateParts p;
    if (!OleDateToParts(date, p)) return {};
    const bool noTimePart = p.hour == 0 && p.minute == 0 && p.second == 0;
    // The day part as rounded: a date whose time rounds up to midnight shows the next day.
    const bool dayZero = p.year == 1899 && p.month == 12 && p.day == 30;
    bool showDate = !dayZero, showTime = !noTimePart || dayZero;
    if (flags & VAR_DATEVALUEONLY) showDate = true, showTime = false;
    if (flags & VAR_TIMEVALUEONLY) showDate = false, showTime = true;
    wchar_t buffer[64];
    std::wstring text;
    if (showDate) {
        std::swprintf(buffer, 64, L"%d/%d/%04d", p.month, p.day, p.year);
        text = buffer;
    }
    if (showTime) {
        const int hour12 = p.hour % 12 == 0 ? 12 : p.hour % 12;
        std::swprintf(buffer, 64, L"%d:%02d:%02d %ls", hour12, p.minute, p.second,
                      p.hour < 12 ? L"AM" : L"PM");
        if (!text.empty()) text += L' ';
        text += buffer;
    }
    return text;
}

namespace {

struct Token {
    enum Kind { Number, Word, Sep } kind;
    long long value = 0;
    int digits = 0;
    std::wstring text;  // lower-case word, or the separator
};

bool Tokenize(std::wstring_view s, std::vector<Token>& out) {
    for (std::size_t i = 0; i < s.size();) {
        wchar_t c = s[i];
        if (std::iswspace(static_cast<wint_t>(c))) {
            ++i;
            continue;
        }
        if (c >= L'0' && c <= L'9') {
            Token t{Token::Number, 0, 0, {}};
            while (i < s.size() && s[i] >= L'0' && s[i] <= L'9') {
                if (t.digits >= 9) return false;
                t.value = t.value * 10 + (s[i] - L'0');
                ++t.digits;
                ++i;
            }
            out.push_back(t);
        } else if (std::iswalpha(static_cast<wint_t>(c))) {
            Token t{Token::Word, 0, 0, {}};
            while (i < s.size() && std::iswalpha(static_cast<wint_t>(s[i])))
                t.text += static_cast<wchar_t>(std::towlower(static_cast<wint_t>(s[i++])));
            out.push_back(t);
        } else if (c == L'/' || c == L'-' || c == L'.' || c == L':' || c == L',') {
            out.push_back(Token{Token::Sep, 0, 0, std::wstring(1, c)});
            ++i;
        } else {
            return false;
        }
    }
    return true;
}

int MonthFromWord(const std::wstring& w) {
    static const wchar_t* names[] = {L"january",   L"february", L"march",    L"april",
                                     L"may",       L"june",     L"july",     L"august",
                                     L"september", L"october",  L"november", L"december"};
    if (w.size() < 3) return 0;
    for (int m = 0; m < 12; ++m) {
        std::wstring_view name(names[m]);
        if (name.substr(0, w.size()) == w) return m + 1;
    }
    return 0;
}

int FullYear(const Token& t) {
    if (t.digits <= 2) return static_cast<int>(t.value < 30 ? 2000 + t.value : 1900 + t.value);
    return static_cast<int>(t.value);
}

bool ParseTime(const std::vector<Token>& tokens, std::size_t first, double& out) {
    std::vector<long long> fields;
    double fraction = 0;
    int ampm = 0;  // 1 AM, 2 PM
    std::size_t i = first;
    while (i < tokens.size()) {
        const Token& t = tokens[i];
        if (t.kind == Token::Number && fields.size() < 3) {
            fields.push_back(t.value);
            ++i;
            if (i < tokens.size() && tokens[i].kind == Token::Sep && tokens[i].text == L":" &&
                fields.size() < 3) {
                ++i;
                if (i >= tokens.size() || tokens[i].kind != Token::Number) return false;
                continue;
            }
            if (i + 1 < tokens.size() && fields.size() == 3 && tokens[i].kind == Token::Sep &&
                tokens[i].text == L"." && tokens[i + 1].kind == Token::Number) {
                fraction = static_cast<double>(tokens[i + 1].value) / std::pow(10.0, tokens[i + 1].digits);
                i += 2;
            }
            continue;
        }
        if (t.kind == Token::Word && ampm == 0 && !fields.empty()) {
            if (t.text == L"am" || t.text == L"a")
                ampm = 1;
            else if (t.text == L"pm" || t.text == L"p")
                ampm = 2;
            else
                return false;
            ++i;
            continue;
        }
        return false;
    }
    if (fields.empty() || (fields.size() == 1 && ampm == 0)) return false;
    long long h = fields[0], m = fields.size() > 1 ? fields[1] : 0, s = fields.size() > 2 ? fields[2] : 0;
    if (ampm) {
        if (h < 1 || h > 12) return false;
        h = h % 12 + (ampm == 2 ? 12 : 0);
    }
    if (h > 23 || m > 59 || s > 59) return false;
    out = (static_cast<double>(h * 3600 + m * 60 + s) + fraction) / 86400.0;
    return true;
}

// S_OK, DISP_E_TYPEMISMATCH for a text that is no date, DISP_E_OVERFLOW for a well-formed date
// whose year lies beyond what an OLE date holds.
HRESULT ParseDate(const std::vector<Token>& tokens, std::size_t end, double& out) {
    std::vector<Token> numbers;
    int month = 0, monthPos = -1;
    for (std::size_t i = 0; i < end; ++i) {
        const Token& t = tokens[i];
        if (t.kind == Token::Number) {
            numbers.push_back(t);
        } else if (t.kind == Token::Word) {
            int m = MonthFromWord(t.text);
            if (!m || month) return DISP_E_TYPEMISMATCH;
            month = m;
            monthPos = static_cast<int>(numbers.size());
        }
    }
    int y = 0, mo = 0, d = 0;
    if (month) {
        if (numbers.size() != 2) return DISP_E_TYPEMISMATCH;
        mo = month;
        const bool yearFirst = numbers[0].digits >= 3 || (monthPos == 1 && numbers[0].value > 31);
        const Token& yt = yearFirst ? numbers[0] : numbers[1];
        const Token& dt = yearFirst ? numbers[1] : numbers[0];
        y = FullYear(yt);
        d = static_cast<int>(dt.value);
    } else {
        if (numbers.size() != 3) return DISP_E_TYPEMISMATCH;
        if (numbers[0].digits >= 3 || numbers[0].value > 31) {
            y = FullYear(numbers[0]);
            mo = static_cast<int>(numbers[1].value);
            d = static_cast<int>(numbers[2].value);
        } else {
            y = FullYear(numbers[2]);
            mo = static_cast<int>(numbers[0].value);
            d = static_cast<int>(numbers[1].value);
            if (mo > 12 && d <= 12) std::swap(mo, d);  // day first
        }
    }
    DATE date = 0;
    if (OleDateFromParts(y, mo, d, 0, 0, 0, date)) {
        out = date;
        return S_OK;
    }
    const bool wellFormed = mo >= 1 && mo <= 12 && d >= 1 && d <= 31;
    return wellFormed && y > 9999 ? DISP_E_OVERFLOW : DISP_E_TYPEMISMATCH;
}

}  // namespace

HRESULT ParseOleDate(std::wstring_view text, DWORD flags, DATE& out) {
    std::vector<Token> tokens;
    if (!Tokenize(text, tokens) || tokens.empty()) return DISP_E_TYPEMISMATCH;
    // The time starts at the first number followed by ':' or by AM/PM.
    std::size_t timeStart = tokens.size();
    for (std::size_t i = 0; i + 1 < tokens.size(); ++i) {
        if (tokens[i].kind != Token::Number) continue;
        const Token& next = tokens[i + 1];
        if ((next.kind == Token::Sep && next.text == L":") ||
            (next.kind == Token::Word &&
             (next.text == L"am" || next.text == L"pm" || next.text == L"a" || next.text == L"p"))) {
            timeStart = i;
            break;
        }
    }
    std::size_t dateEnd = timeStart;
    if (dateEnd > 0 && dateEnd < tokens.size() && tokens[dateEnd - 1].kind == Token::Word &&
        tokens[dateEnd - 1].text == L"t")
        --dateEnd;
    double day = 0, time = 0;
    if (dateEnd > 0)
        if (const HRESULT hr = ParseDate(tokens, dateEnd, day); FAILED(hr)) return hr;
    if (timeStart < tokens.size() && !ParseTime(tokens, timeStart, time)) return DISP_E_TYPEMISMATCH;
    if (dateEnd == 0 && timeStart == tokens.size()) return DISP_E_TYPEMISMATCH;
    if (flags & VAR_DATEVALUEONLY) time = 0;
    if (flags & VAR_TIMEVALUEONLY) day = 0;
    out = day >= 0 ? day + time : day - time;
    return S_OK;
}

}  // namespace jov::com

INT SystemTimeToVariantTime(const SYSTEMTIME* lpSystemTime, DATE* pvtime) {
    if (!lpSystemTime || !pvtime) return FALSE;
    const SYSTEMTIME& st = *lpSystemTime;
    return jov::com::OleDateFromParts(st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute, st.wSecond,
                                      *pvtime);
}

INT VariantTimeToSystemTime(DATE vtime, SYSTEMTIME* lpSystemTime) {
    jov::com::OleDateParts p;
    if (!lpSystemTime || !jov::com::OleDateToParts(vtime, p)) return FALSE;
    *lpSystemTime = SYSTEMTIME{static_cast<WORD>(p.year),          static_cast<WORD>(p.month),
                               static_cast<WORD>(p.dayOfWeek - 1), static_cast<WORD>(p.day),
                               static_cast<WORD>(p.hour),          static_cast<WORD>(p.minute),
                               static_cast<WORD>(p.second),        0};
    return TRUE;
}
