#pragma once
// Conversions of UTC date-times (OLE serial dates: days since 1899-12-30, the time of day as
// the fraction) to US Eastern market time and to the machine's local time, and the US
// daylight-saving reckoning that the market time service applies to its own market time.

namespace jov::options {

// UTC -> US Eastern time (UTC - 5 hours, - 4 while US daylight saving is in force; from 2007
// the second Sunday of March to the first Sunday of November, before that the first Sunday
// of April to the last Sunday of October). 0 gives 0; so does a year outside 1400..9999.
double ConvertUtcToMarketTime(double utc);

// UTC -> the machine's local time by the system's zone data; a date before 1970 gives 0.
double ConvertUtcToLocalTime(double utc);

// Whether US daylight saving is in force at a market time reckoned in standard time (UTC - 5
// hours): it starts at 02:00 on the second Sunday of March and ends at 02:00 on the first
// Sunday of November; in March the time must be later than the start, in November earlier
// than the end.
bool IsEasternDaylightTime(double standardMarketTime);

// The parts of a serial date, to the second; false for a date outside 1400..9999.
struct SerialDateParts {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    int dayOfWeek = 0;  // 0 = Sunday
};
bool SplitSerialDate(double serial, SerialDateParts& parts);

}  // namespace jov::options
