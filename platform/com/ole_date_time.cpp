#include "platform/com/ole_date_time.h"

#include <cmath>
#include <cwchar>
#include <string>

#include "platform/com/ole_date.h"
#include "platform/com/variant.h"
#include "platform/win/clock.h"

using jov::com::OleDateParts;

// ---- COleDateTimeSpan ----

void COleDateTimeSpan::SetDateTimeSpan(LONG days, int hours, int minutes, int seconds) {
    m_span = days + ((hours * 60.0 + minutes) * 60.0 + seconds) / 86400.0;
    m_status = valid;
}

long long COleDateTimeSpan::TotalSeconds() const { return std::llround(m_span * 86400.0); }

LONG COleDateTimeSpan::GetDays() const { return static_cast<LONG>(TotalSeconds() / 86400); }
LONG COleDateTimeSpan::GetHours() const { return static_cast<LONG>(TotalSeconds() % 86400 / 3600); }
LONG COleDateTimeSpan::GetMinutes() const { return static_cast<LONG>(TotalSeconds() % 3600 / 60); }
LONG COleDateTimeSpan::GetSeconds() const { return static_cast<LONG>(TotalSeconds() % 60); }

COleDateTimeSpan COleDateTimeSpan::operator+(const COleDateTimeSpan& other) const {
    COleDateTimeSpan r(m_span + other.m_span);
    if (m_status != valid || other.m_status != valid)
        r.m_status = (m_status == invalid || other.m_status == invalid) ? invalid : null;
    return r;
}

COleDateTimeSpan COleDateTimeSpan::operator-(const COleDateTimeSpan& other) const { return *this + (-other); }

COleDateTimeSpan COleDateTimeSpan::operator-() const {
    COleDateTimeSpan r(-m_span);
    r.m_status = m_status;
    return r;
}

CString COleDateTimeSpan::Format(LPCTSTR pFormat) const {
    CString out;
    if (!pFormat) return out;
    for (const wchar_t* p = pFormat; *p; ++p) {
        if (*p != L'%' || !p[1]) {
            out += *p;
            continue;
        }
        ++p;
        switch (*p) {
            case L'D':
                out.AppendFormat(L"%ld", static_cast<long>(GetDays()));
                break;
            case L'H':
                out.AppendFormat(L"%02ld", static_cast<long>(GetHours()));
                break;
            case L'M':
                out.AppendFormat(L"%02ld", static_cast<long>(GetMinutes()));
                break;
            case L'S':
                out.AppendFormat(L"%02ld", static_cast<long>(GetSeconds()));
                break;
            case L'%':
                out += L'%';
                break;
            default:
                out += L'%';
                out += *p;
        }
    }
    return out;
}

// ---- COleDateTime ----

COleDateTime::COleDateTime(const VARIANT& var) {
    VARIANT date;
    VariantInit(&date);
    if (FAILED(VariantChangeType(&date, &var, 0, VT_DATE))) {
        m_dt = 0;
        m_status = invalid;
        return;
    }
    m_dt = date.date;
    CheckRange();
}

COleDateTime::COleDateTime(std::time_t t) {
    std::tm tm{};
    if (!localtime_r(&t, &tm)) {
        m_status = invalid;
        return;
    }
    SetDateTime(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec);
}

COleDateTime::COleDateTime(const SYSTEMTIME& st) {
    SetDateTime(st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute, st.wSecond);
}

COleDateTime COleDateTime::GetCurrentTime() { return COleDateTime(jov::Clock::OleNow()); }

bool COleDateTime::GetAsSystemTime(SYSTEMTIME& st) const {
    OleDateParts p;
    if (!Parts(p)) return false;
    st = SYSTEMTIME{static_cast<WORD>(p.year),          static_cast<WORD>(p.month),
                    static_cast<WORD>(p.dayOfWeek - 1), static_cast<WORD>(p.day),
                    static_cast<WORD>(p.hour),          static_cast<WORD>(p.minute),
                    static_cast<WORD>(p.second),        0};
    return true;
}

void COleDateTime::CheckRange() {
    if (!std::isfinite(m_dt) || !jov::com::IsValidOleDate(m_dt)) m_status = invalid;
}

int COleDateTime::SetDateTime(int year, int month, int day, int hour, int minute, int second) {
    DATE d = 0;
    if (!jov::com::OleDateFromParts(year, month, day, hour, minute, second, d)) {
        m_dt = 0;
        m_status = invalid;
        return 1;
    }
    m_dt = d;
    m_status = valid;
    return 0;
}

int COleDateTime::SetTime(int hour, int minute, int second) {
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59) {
        m_dt = 0;
        m_status = invalid;
        return 1;
    }
    m_dt = ((hour * 60.0 + minute) * 60.0 + second) / 86400.0;
    m_status = valid;
    return 0;
}

bool COleDateTime::Parts(OleDateParts& out) const {
    return m_status == valid && jov::com::OleDateToParts(m_dt, out);
}

#define JOV_OLE_DATE_FIELD(Name, field) \
    int COleDateTime::Name() const {    \
        OleDateParts p;                 \
        return Parts(p) ? p.field : -1; \
    }
JOV_OLE_DATE_FIELD(GetYear, year)
JOV_OLE_DATE_FIELD(GetMonth, month)
JOV_OLE_DATE_FIELD(GetDay, day)
JOV_OLE_DATE_FIELD(GetHour, hour)
JOV_OLE_DATE_FIELD(GetMinute, minute)
JOV_OLE_DATE_FIELD(GetSecond, second)
JOV_OLE_DATE_FIELD(GetDayOfWeek, dayOfWeek)
JOV_OLE_DATE_FIELD(GetDayOfYear, dayOfYear)
#undef JOV_OLE_DATE_FIELD

bool COleDateTime::GetAsTm(std::tm& out) const {
    OleDateParts p;
    if (!Parts(p)) return false;
    out = std::tm{};
    out.tm_year = p.year - 1900;
    out.tm_mon = p.month - 1;
    out.tm_mday = p.day;
    out.tm_hour = p.hour;
    out.tm_min = p.minute;
    out.tm_sec = p.second;
    out.tm_wday = p.dayOfWeek - 1;
    out.tm_yday = p.dayOfYear - 1;
    out.tm_isdst = -1;
    return true;
}

CString COleDateTime::Format(LPCTSTR pFormat) const {
    if (m_status == null) return CString();
    std::tm tm;
    if (!GetAsTm(tm)) return CString(L"Invalid DateTime");
    // The '#' flag of the class library is glibc's '-' flag (no leading zeros).
    std::wstring pattern;
    for (const wchar_t* p = pFormat ? pFormat : L""; *p; ++p) {
        pattern += *p;
        if (*p == L'%' && p[1] == L'#') {
            pattern += L'-';
            ++p;
        } else if (*p == L'%' && p[1] == L'%') {
            pattern += *++p;
        }
    }
    if (pattern.empty()) return CString();
    std::wstring buffer(256, L'\0');
    for (;;) {
        std::size_t n = std::wcsftime(buffer.data(), buffer.size(), pattern.c_str(), &tm);
        if (n > 0 || buffer.size() > 64 * 1024) return CString(buffer.substr(0, n));
        buffer.resize(buffer.size() * 4);
    }
}

CString COleDateTime::Format(DWORD dwFlags, LCID) const {
    if (m_status == null) return CString();
    if (m_status != valid) return CString(L"Invalid DateTime");
    return CString(jov::com::FormatOleDate(m_dt, dwFlags));
}

bool COleDateTime::ParseDateTime(LPCTSTR lpszDate, DWORD dwFlags, LCID) {
    DATE d = 0;
    if (!lpszDate || FAILED(jov::com::ParseOleDate(lpszDate, dwFlags, d))) {
        m_dt = 0;
        m_status = invalid;
        return false;
    }
    m_dt = d;
    m_status = valid;
    return true;
}

COleDateTime COleDateTime::operator+(const COleDateTimeSpan& span) const {
    COleDateTime r;
    if (m_status != valid || span.m_status != COleDateTimeSpan::valid) {
        r.m_status = (m_status == null || span.m_status == COleDateTimeSpan::null) ? null : invalid;
        return r;
    }
    r.m_dt = jov::com::OleDateFromLinear(jov::com::OleDateToLinear(m_dt) + span.m_span);
    r.CheckRange();
    return r;
}

COleDateTime COleDateTime::operator-(const COleDateTimeSpan& span) const { return *this + (-span); }

COleDateTimeSpan COleDateTime::operator-(const COleDateTime& other) const {
    COleDateTimeSpan r(jov::com::OleDateToLinear(m_dt) - jov::com::OleDateToLinear(other.m_dt));
    if (m_status != valid || other.m_status != valid)
        r.m_status =
            (m_status == null || other.m_status == null) ? COleDateTimeSpan::null : COleDateTimeSpan::invalid;
    return r;
}

bool COleDateTime::operator<(const COleDateTime& other) const {
    return jov::com::OleDateToLinear(m_dt) < jov::com::OleDateToLinear(other.m_dt);
}
