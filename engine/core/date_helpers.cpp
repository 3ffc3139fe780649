#include "engine/core/date_helpers.h"

#include <chrono>
#include <cmath>
#include <cwctype>

#include "platform/win/clock.h"

namespace {

using namespace std::chrono;

constexpr double kUnixEpochSerial = 25569.0;  // 1 January 1970
constexpr double kDaysPerMicrosecond = 1.1574e-11;
constexpr sys_days kOleEpoch = sys_days(year(1899) / December / 30);

// Two-digit years are taken as the year that ends in those digits and lies at most this many
// years after the current one, so that option expiries and maturities a few years ahead keep
// their century and history back to the same digits of the last century keeps its own.
constexpr int kTwoDigitYearLead = 20;

struct LocalTime {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
};

LocalTime CurrentLocalTime() {
    SYSTEMTIME now{};
    GetLocalTime(&now);
    return {now.wYear, now.wMonth, now.wDay, now.wHour, now.wMinute, now.wSecond};
}

// The C library's integer reading: leading blanks and a sign, then digits up to the first
// non-digit; 0 without digits.
int ReadInt(const CString& text) {
    int i = 0;
    const int length = text.GetLength();
    while (i < length && std::iswspace(static_cast<wint_t>(text[i]))) ++i;
    bool negative = false;
    if (i < length && (text[i] == L'+' || text[i] == L'-')) negative = text[i++] == L'-';
    long long value = 0;
    for (; i < length && text[i] >= L'0' && text[i] <= L'9'; ++i) {
        value = value * 10 + (text[i] - L'0');
        if (value > 1'000'000'000) break;  // far beyond any date part
    }
    return static_cast<int>(negative ? -value : value);
}

int ReadInt(const CString& text, int first, int count) { return ReadInt(text.Mid(first, count)); }

bool CharAt(const CString& text, int index, wchar_t c) {
    return index < text.GetLength() && text[index] == c;
}

CString WithoutSurroundingQuote(const CString& text) {
    if (text.GetLength() > 0 && text[0] == L'"')
        return text.Mid(1, text.GetLength() - 2 > 0 ? text.GetLength() - 2 : 0);
    return text;
}

int WindowedYear(int twoDigits) {
    const int current = CurrentLocalTime().year;
    int year = current - current % 100 + twoDigits;
    if (year > current + kTwoDigitYearLead)
        year -= 100;
    else if (year <= current + kTwoDigitYearLead - 100)
        year += 100;
    return year;
}

int MonthFromName(CString name) {
    static const wchar_t* const kMonths[] = {L"JAN", L"FEB", L"MAR", L"APR", L"MAY", L"JUN",
                                             L"JUL", L"AUG", L"SEP", L"OCT", L"NOV", L"DEC"};
    name.MakeUpper();
    for (int m = 0; m < 12; ++m) {
        if (name == kMonths[m]) return m + 1;
    }
    return 0;
}

struct Time {
    int hour = 0, minute = 0, second = 0;
};

// "9:30 PM", "16.05", "12:00:01 AM"; a text holding a letter other than a, m and p is empty.
Time ReadTimeOfDay(CString text) {
    Time time;
    for (int i = 0; i < text.GetLength(); ++i) {
        const wchar_t c = static_cast<wchar_t>(std::towupper(static_cast<wint_t>(text[i])));
        if (std::iswalpha(static_cast<wint_t>(c)) && c != L'A' && c != L'M' && c != L'P') return time;
    }
    if (text.IsEmpty()) return time;
    text.MakeUpper();
    text.Replace(L'.', L':');
    const int colon = text.Find(L':');
    CString rest = colon >= 0 ? text.Mid(colon + 1) : CString();
    time.hour = ReadInt(colon >= 0 ? text.Left(colon) : text);
    // Without a colon the marker, if any, ends the hour's own text.
    CString& marked = colon >= 0 ? rest : text;
    if (marked.Right(2) == L"PM") {
        marked.Truncate(marked.GetLength() - 2);
        time.hour = time.hour == 12 ? 12 : time.hour + 12;
    } else if (marked.Right(2) == L"AM") {
        marked.Truncate(marked.GetLength() - 2);
        if (time.hour == 12) time.hour = 0;
    }
    const int secondColon = rest.Find(L':');
    if (secondColon >= 0) {
        time.minute = ReadInt(rest.Left(secondColon));
        time.second = ReadInt(rest.Mid(secondColon + 1));
    } else {
        time.minute = ReadInt(rest);
    }
    return time;
}

struct Date {
    int year = 0, month = 0, day = 0;
};

// The date forms in the order they are tried; false when none applies.
bool ReadDate(const CString& text, Date& date) {
    if (CharAt(text, 4, L'-') && CharAt(text, 7, L'-')) {
        const CString ten = text.Left(10);
        date = {ReadInt(ten, 0, 4), ReadInt(ten, 5, 2), ReadInt(ten.Right(2))};
        return true;
    }
    if (text.Find(L'-') >= 0) {
        int dashes = 0;
        for (int i = 0; i < text.GetLength(); ++i) dashes += text[i] == L'-';
        CString rest = text;
        date.day = 1;
        if (dashes == 2) {
            const int first = text.Find(L'-');
            date.day = ReadInt(text.Left(first));
            rest = text.Mid(first + 1);
        }
        const int dash = rest.Find(L'-');
        date.month = MonthFromName(rest.Left(dash));
        int year = ReadInt(rest.Mid(dash + 1));
        if (year >= 0 && year <= 99)
            year = WindowedYear(year);
        else if (year >= 100 && year < 1900)
            year += 1900;
        date.year = year;
        return true;
    }
    if (text.Find(L'/') >= 0) {
        const int first = text.Find(L'/');
        const int second = text.Find(L'/', first + 1);
        int month = ReadInt(text.Left(first));
        int day = ReadInt(second >= 0 ? text.Mid(first + 1, second - first - 1) : text.Mid(first + 1));
        const int year = second >= 0 ? ReadInt(text.Mid(second + 1)) : 0;
        // A first number that cannot be a month is the day (25/12/2024).
        if (month >= 13 && month <= 31 && day <= 12) std::swap(month, day);
        date = {year, month, day};
        return true;
    }
    if (text.GetLength() == 8) {
        date = {ReadInt(text, 0, 4), ReadInt(text, 4, 2), ReadInt(text, 6, 2)};
        return true;
    }
    return false;
}

double TodayAt(const Time& time) {
    const LocalTime now = CurrentLocalTime();
    return OleDateFromParts(now.year, now.month, now.day, time.hour, time.minute, time.second);
}

// Layouts 2 and 8: "MM/DD/YYYY" with the time in a second text of 9 ("HH:MM:SS" and one more
// character) or 15 characters (with six digits of microseconds).
double ParseSlashTimestamp(const CString& text, const CString* secondText, int layout) {
    const CString timeText = secondText ? *secondText : CString();
    const int timeLength = layout == 2 ? 9 : 15;
    Time time;
    int microseconds = 0;
    if (timeText.GetLength() == timeLength) {
        time = {ReadInt(timeText, 0, 2), ReadInt(timeText, 3, 2), ReadInt(timeText, 6, 2)};
        if (layout == 8) microseconds = ReadInt(timeText, 9, 6);
    }
    if (text.IsEmpty()) return timeText.IsEmpty() ? 0.0 : AddMicroseconds(TodayAt(time), microseconds);
    if (!CharAt(text, 2, L'/') || !CharAt(text, 5, L'/')) return 0.0;
    const int month = ReadInt(text, 0, 2);
    const int day = ReadInt(text, 3, 2);
    const int year = ReadInt(text, 6, 4);
    if (month > 12 || day > 31) return 0.0;
    return AddMicroseconds(OleDateFromParts(year, month, day, time.hour, time.minute, time.second),
                           microseconds);
}

}  // namespace

double AddMicroseconds(double serial, int microseconds) {
    if (serial == 0.0 || microseconds <= 0) return serial;
    return serial + microseconds * kDaysPerMicrosecond;
}

double OleDateFromParts(int y, int m, int d, int hour, int minute, int second) {
    if (y < 100 || y > 9999 || m < 1 || m > 12 || d < 1 || d > 31) return 0.0;
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59) return 0.0;
    const year_month_day date{year(y), month(static_cast<unsigned>(m)), day(static_cast<unsigned>(d))};
    if (!date.ok()) return 0.0;
    const double days = static_cast<double>((sys_days(date) - kOleEpoch).count());
    const double fraction = (hour * 3600 + minute * 60 + second) / 86400.0;
    // Before the epoch the time of day still counts away from the day's start: -1.25 is
    // 29 December 1899, 06:00.
    return days < 0 ? days - fraction : days + fraction;
}

double UnixTimeToOleDate(double unixTime) {
    if (unixTime <= 15000) return 0.0;
    double seconds = unixTime;
    if (unixTime > 1.5e18)
        seconds = unixTime / 1e9;
    else if (unixTime > 1.5e15)
        seconds = unixTime / 1e6;
    else if (unixTime > 1.5e12)
        seconds = unixTime / 1000;
    return seconds / 86400.0 + kUnixEpochSerial;
}

double ParseDateText(const CString& dateArgument, const CString& timeArgument) {
    const CString dateText = WithoutSurroundingQuote(dateArgument);
    const CString timeText = WithoutSurroundingQuote(timeArgument);
    const Time time = ReadTimeOfDay(timeText);
    if (dateText == L"TODAY") return TodayAt(time);
    if (dateText.GetLength() < 8) return 0.0;
    Date date;
    if (!ReadDate(dateText, date)) return 0.0;
    if (date.month > 12 || date.day > 31) return 0.0;
    return OleDateFromParts(date.year, date.month, date.day, time.hour, time.minute, time.second);
}

double ParseTimestampText(const CString& text, const CString* secondText, int layout) {
    const int length = text.GetLength();
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, microseconds = 0;
    switch (layout) {
        case 1:
        case 7:
            if (length < 19 || !CharAt(text, 4, L'-') || !CharAt(text, 7, L'-') || !CharAt(text, 13, L':') ||
                !CharAt(text, 16, L':')) {
                return 0.0;
            }
            year = ReadInt(text, 0, 4);
            month = ReadInt(text, 5, 2);
            day = ReadInt(text, 8, 2);
            hour = ReadInt(text, 11, 2);
            minute = ReadInt(text, 14, 2);
            second = ReadInt(text, 17, 2);
            if (layout == 7 && length == 26) microseconds = ReadInt(text, 20, 6);
            break;
        case 3:
            if (length != 17 || !CharAt(text, 8, L' ') || !CharAt(text, 11, L':') ||
                !CharAt(text, 14, L':')) {
                return 0.0;
            }
            year = ReadInt(text, 0, 4);
            month = ReadInt(text, 4, 2);
            day = ReadInt(text, 6, 2);
            hour = ReadInt(text, 9, 2);
            minute = ReadInt(text, 12, 2);
            second = ReadInt(text, 15, 2);
            break;
        case 6:
            if (length != 10 || !CharAt(text, 4, L'-') || !CharAt(text, 7, L'-')) return 0.0;
            year = ReadInt(text, 0, 4);
            month = ReadInt(text, 5, 2);
            day = ReadInt(text, 8, 2);
            break;
        case 2:
        case 8:
            return ParseSlashTimestamp(text, secondText, layout);
        default:
            return 0.0;
    }
    if (month > 12 || day > 31) return 0.0;
    return AddMicroseconds(OleDateFromParts(year, month, day, hour, minute, second), microseconds);
}

CString FormatIsoDay(std::int32_t day) {
    const std::chrono::year_month_day date{std::chrono::sys_days(std::chrono::days(day - 25569))};
    CString text;
    text.Format(L"%04d-%02u-%02u", static_cast<int>(date.year()), static_cast<unsigned>(date.month()),
                static_cast<unsigned>(date.day()));
    return text;
}

constinit thread_local local_now_detail::CHoldState local_now_detail::tHold;

namespace {

double ReadLocalNow();

}  // namespace

double GetLocalNow() {
    local_now_detail::CHoldState& hold = local_now_detail::tHold;
    if (hold.depth == 0) return ReadLocalNow();
    if (hold.value == 0) hold.value = ReadLocalNow();
    return hold.value;
}

namespace {

double ReadLocalNow() {
    // Every quote update stamps itself with this: taken from the clock's local time point as
    // whole days and seconds, the same value OleDateFromParts gives for its calendar parts,
    // without splitting into them and validating them again.
    // The value of a second is kept for the thread's next calls while a coarse reading of the
    // clock vouches that the second has not ended.
    thread_local jov::Clock::LocalSecondSpan span;
    thread_local double spanValue = 0;
    if (span.Holds(jov::Clock::CoarseNanoseconds())) return spanValue;
    const jov::Clock::LocalSecondSpan now = jov::Clock::LocalSecondSpanNow();
    const local_seconds local = now.second;
    const auto day = floor<days>(local);
    const sys_days date{day.time_since_epoch()};
    if (date < kOleEpoch) {
        const LocalTime parts = CurrentLocalTime();
        return OleDateFromParts(parts.year, parts.month, parts.day, parts.hour, parts.minute, parts.second);
    }
    const int secondOfDay = static_cast<int>((local - day).count());
    span = now;
    spanValue = static_cast<double>((date - kOleEpoch).count()) + secondOfDay / 86400.0;
    return spanValue;
}

}  // namespace

int FirstDayOfMonth(int serialDay) {
    const year_month_day date{kOleEpoch + days(serialDay)};
    const int first = serialDay - (static_cast<int>(static_cast<unsigned>(date.day())) - 1);
    return first < 0 ? 0 : first;
}

bool IsWeekendDay(int serialDay) {
    const weekday day{kOleEpoch + days(serialDay)};
    return day == Saturday || day == Sunday;
}

int MondayOfWeek(int serialDay) {
    const weekday day{kOleEpoch + days(serialDay)};
    const int sinceMonday = static_cast<int>((day - Monday).count());
    const int monday = serialDay - sinceMonday;
    return monday < 0 ? 0 : monday;
}

std::optional<double> LocalOleDateFromUnixSeconds(double seconds) {
    // The system clock counts nanoseconds in 64 bits, which end in April 2262: nine billion
    // seconds (the year 2255) is the last time taken.
    constexpr double kLastSecond = 9e9;
    if (!std::isfinite(seconds) || seconds < 0 || seconds > kLastSecond) return std::nullopt;
    const auto utc =
        std::chrono::system_clock::time_point(std::chrono::seconds(static_cast<long long>(seconds)));
    return jov::OleDateFromSystemTime(jov::ToLocalSystemTime(utc));
}

CString IsoDayText(int day) {
    const std::chrono::year_month_day date{std::chrono::sys_days(std::chrono::days(day - 25569))};
    CString text;
    text.Format(L"%04d-%02u-%02u", static_cast<int>(date.year()), static_cast<unsigned>(date.month()),
                static_cast<unsigned>(date.day()));
    return text;
}
