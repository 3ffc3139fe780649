#pragma once
// Dates and times as the engine passes them: OLE Automation dates (days since 30 December 1899,
// the time of day as the fraction; 0.0 for no date). The parsers read provider texts and give
// 0.0 for a text they do not accept; "today" and "now" are the local time of the platform clock.

#include <cstdint>
#include <optional>

#include "platform/win/cstring.h"

// Unix time in seconds, milliseconds, microseconds or nanoseconds (told apart by size) as a
// serial date, without a time-zone shift; 0.0 for values of 15000 or less.
double UnixTimeToOleDate(double unixTime);

// Unix seconds as the local OLE date and time; none for a value that is no time at all (not
// finite, before 1970 or after the year 2255), which a reader must not turn into a date.
std::optional<double> LocalOleDateFromUnixSeconds(double seconds);

// A date text and a time text: "2024-03-15", "15-MAR-2024", "MAR-2024", "3/15/2024" (day and
// month swapped when the first number is 13 to 31), "20240315", or "TODAY"; a time such as
// "9:30 PM", "16.05" or "12:00:01 AM" (a time holding other letters counts as empty, an empty
// time is midnight). Two-digit years are read in a window around the current year.
double ParseDateText(const CString& dateText, const CString& timeText);

// A serial date-time moved on by microseconds (a zero serial stays zero).
double AddMicroseconds(double serial, int microseconds);

// A timestamp in a fixed layout (codes 1, 2, 3, 6, 7, 8); the second text carries the time of
// layouts 2 and 8 and is ignored otherwise. Unknown layouts and texts that do not match give 0.0.
double ParseTimestampText(const CString& text, const CString* secondText, int layout);

// A whole day number as "YYYY-MM-DD", as the providers' date parameters want it.
CString FormatIsoDay(std::int32_t day);

// Local now, to the second.
double GetLocalNow();

// While one of these lives on a thread, GetLocalNow answers that thread with the value it read
// first inside the outermost one: the callbacks of one feed message are one instant, and a
// message of a price with its size is two quote updates.
namespace local_now_detail {

struct CHoldState {
    int depth = 0;
    double value = 0;  // 0 until read inside the hold
};
extern constinit thread_local CHoldState tHold;

}  // namespace local_now_detail

class CLocalNowHold {
  public:
    CLocalNowHold() { ++local_now_detail::tHold.depth; }
    ~CLocalNowHold() {
        if (--local_now_detail::tHold.depth == 0) local_now_detail::tHold.value = 0;
    }
    CLocalNowHold(const CLocalNowHold&) = delete;
    CLocalNowHold& operator=(const CLocalNowHold&) = delete;
};

// The whole day number of the first of the day's month (respectively of the Monday of its
// week); the day itself counts. A result before day 0 is 0.
int FirstDayOfMonth(int day);
int MondayOfWeek(int day);
// True for a Saturday or a Sunday.
bool IsWeekendDay(int day);

// The serial date of a calendar date and time of day; 0.0 when it does not exist (day 0,
// 31 April, hour 24, a year outside 100 to 9999).
double OleDateFromParts(int year, int month, int day, int hour, int minute, int second);

// The calendar date of a whole day number as "YYYY-MM-DD" (day 25569 is "1970-01-01").
CString IsoDayText(int day);
