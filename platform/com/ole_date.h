#pragma once
// OLE dates: days since 1899-12-30 with the time of day as the fraction. A negative date keeps
// its time as a positive fraction (-1.25 is 1899-12-29 06:00), so the serial is not linear
// below 0; the linear helpers give a value that orders and adds correctly.

#include <string>
#include <string_view>

#include "platform/com/export.h"
#include "platform/com/ole_types.h"

namespace jov::com {

inline constexpr double kMinOleDate = -657434.0;           // 0100-01-01
inline constexpr double kMaxOleDate = 2958465.9999999884;  // 9999-12-31 23:59:59.999

struct JOV_COM_API OleDateParts {
    int year = 0;
    int month = 0;      // 1-12
    int day = 0;        // 1-31
    int hour = 0;       // 0-23
    int minute = 0;     // 0-59
    int second = 0;     // 0-59
    int dayOfWeek = 0;  // 1 = Sunday .. 7 = Saturday
    int dayOfYear = 0;  // 1 = January 1st
};

JOV_COM_API bool IsValidOleDate(double date);
// Days between 1899-12-30 and the given calendar date (negative before it); no range check.
JOV_COM_API long long DaysFromCivil(long long year, unsigned month, unsigned day);
// The serial of a calendar date and time; false when a field is out of range or the year lies
// outside 100-9999.
JOV_COM_API bool OleDateFromParts(int year, int month, int day, int hour, int minute, int second, DATE& out);
// The calendar date and time of a serial, rounded to the nearest second; false out of range.
JOV_COM_API bool OleDateToParts(DATE date, OleDateParts& out);
JOV_COM_API double OleDateToLinear(DATE date);
JOV_COM_API DATE OleDateFromLinear(double linear);

// The text Automation gives a date: "M/D/YYYY", "h:mm:ss AM" or both (a date whose day part is
// 0 shows its time only). VAR_DATEVALUEONLY / VAR_TIMEVALUEONLY choose one part.
JOV_COM_API std::wstring FormatOleDate(DATE date, DWORD flags = 0);
// Reads the usual written forms: "2024-03-05", "3/5/2024", "5 Mar 2024", "March 5, 2024", each
// optionally followed by a time "14:30", "2:30:15 PM" or "T14:30:15.250", or a time alone.
// Two-digit years 00-29 are 20xx, 30-99 19xx. DISP_E_TYPEMISMATCH when the text is not a date.
JOV_COM_API HRESULT ParseOleDate(std::wstring_view text, DWORD flags, DATE& out);

}  // namespace jov::com

// The Automation conversions between a SYSTEMTIME and an OLE date (to the second; FALSE for a
// date outside 100-9999 or an impossible field).
JOV_COM_API INT SystemTimeToVariantTime(const SYSTEMTIME* lpSystemTime, DATE* pvtime);
JOV_COM_API INT VariantTimeToSystemTime(DATE vtime, SYSTEMTIME* lpSystemTime);
