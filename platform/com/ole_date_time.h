#pragma once
// COleDateTime and COleDateTimeSpan: an OLE date serial (days since 1899-12-30, time of day as
// the fraction) with a validity status, as the class library has them.

#include <ctime>

#include "platform/com/export.h"
#include "platform/com/ole_types.h"
#include "platform/win/cstring.h"

namespace jov::com {
struct OleDateParts;
}

class JOV_COM_API COleDateTimeSpan {
  public:
    enum DateTimeSpanStatus { valid = 0, invalid = 1, null = 2 };

    COleDateTimeSpan() = default;
    COleDateTimeSpan(double days) : m_span(days) {}
    COleDateTimeSpan(LONG days, int hours, int minutes, int seconds) {
        SetDateTimeSpan(days, hours, minutes, seconds);
    }

    void SetDateTimeSpan(LONG days, int hours, int minutes, int seconds);
    DateTimeSpanStatus GetStatus() const { return m_status; }
    void SetStatus(DateTimeSpanStatus status) { m_status = status; }

    double GetTotalDays() const { return m_span; }
    double GetTotalHours() const { return m_span * 24; }
    double GetTotalMinutes() const { return m_span * 24 * 60; }
    double GetTotalSeconds() const { return m_span * 24 * 60 * 60; }
    // Components of the span rounded to the second; negative spans give negative components.
    LONG GetDays() const;
    LONG GetHours() const;
    LONG GetMinutes() const;
    LONG GetSeconds() const;

    COleDateTimeSpan operator+(const COleDateTimeSpan& other) const;
    COleDateTimeSpan operator-(const COleDateTimeSpan& other) const;
    COleDateTimeSpan& operator+=(const COleDateTimeSpan& other) { return *this = *this + other; }
    COleDateTimeSpan& operator-=(const COleDateTimeSpan& other) { return *this = *this - other; }
    COleDateTimeSpan operator-() const;
    bool operator==(const COleDateTimeSpan& other) const {
        return m_status == other.m_status && m_span == other.m_span;
    }
    auto operator<=>(const COleDateTimeSpan& other) const { return m_span <=> other.m_span; }
    operator double() const { return m_span; }

    // %D days, %H hours, %M minutes, %S seconds (two digits), %% a percent sign.
    CString Format(LPCTSTR pFormat) const;

    double m_span = 0;
    DateTimeSpanStatus m_status = valid;

  private:
    long long TotalSeconds() const;
};

class JOV_COM_API COleDateTime {
  public:
    enum DateTimeStatus { error = -1, valid = 0, invalid = 1, null = 2 };

    COleDateTime() = default;
    COleDateTime(DATE dt) : m_dt(dt) { CheckRange(); }
    COleDateTime(const VARIANT& var);
    // Local time of a time_t.
    COleDateTime(std::time_t t);
    COleDateTime(const SYSTEMTIME& st);
    COleDateTime(int year, int month, int day, int hour, int minute, int second) {
        SetDateTime(year, month, day, hour, minute, second);
    }

    // The current local time (the platform clock's, which tests can set).
    static COleDateTime GetCurrentTime();

    DateTimeStatus GetStatus() const { return m_status; }
    void SetStatus(DateTimeStatus status) { m_status = status; }
    // Each Set call returns 0 on success and 1 (status invalid) for an impossible date or time.
    int SetDateTime(int year, int month, int day, int hour, int minute, int second);
    int SetDate(int year, int month, int day) { return SetDateTime(year, month, day, 0, 0, 0); }
    // A time alone: day part 0 (1899-12-30).
    int SetTime(int hour, int minute, int second);

    // Calendar fields, rounded to the nearest second; -1 when the date is not valid.
    int GetYear() const;
    int GetMonth() const;
    int GetDay() const;
    int GetHour() const;
    int GetMinute() const;
    int GetSecond() const;
    int GetDayOfWeek() const;  // 1 = Sunday
    int GetDayOfYear() const;  // 1 = January 1st
    bool GetAsTm(std::tm& out) const;
    bool GetAsSystemTime(SYSTEMTIME& st) const;

    // strftime-style pattern; "%#d" and the other '#' forms drop leading zeros. A date that is
    // not valid formats as "Invalid DateTime", a null one as an empty text.
    CString Format(LPCTSTR pFormat) const;
    // Automation's default text ("3/5/2024 6:00:00 PM"); VAR_DATEVALUEONLY or VAR_TIMEVALUEONLY.
    CString Format(DWORD dwFlags = 0, LCID lcid = LOCALE_USER_DEFAULT) const;
    // Reads a written date or time; on failure the value is 0 and the status invalid.
    bool ParseDateTime(LPCTSTR lpszDate, DWORD dwFlags = 0, LCID lcid = LOCALE_USER_DEFAULT);

    COleDateTime operator+(const COleDateTimeSpan& span) const;
    COleDateTime operator-(const COleDateTimeSpan& span) const;
    COleDateTime& operator+=(const COleDateTimeSpan& span) { return *this = *this + span; }
    COleDateTime& operator-=(const COleDateTimeSpan& span) { return *this = *this - span; }
    COleDateTimeSpan operator-(const COleDateTime& other) const;

    // Compare the moments (negative serials are not in order as numbers).
    bool operator==(const COleDateTime& other) const {
        return m_status == other.m_status && m_dt == other.m_dt;
    }
    bool operator<(const COleDateTime& other) const;
    bool operator>(const COleDateTime& other) const { return other < *this; }
    bool operator<=(const COleDateTime& other) const { return !(other < *this); }
    bool operator>=(const COleDateTime& other) const { return !(*this < other); }

    operator DATE() const { return m_dt; }
    COleDateTime& operator=(DATE dt) {
        m_dt = dt;
        m_status = valid;
        CheckRange();
        return *this;
    }

    DATE m_dt = 0;
    DateTimeStatus m_status = valid;

  private:
    void CheckRange();
    bool Parts(jov::com::OleDateParts& out) const;
};
