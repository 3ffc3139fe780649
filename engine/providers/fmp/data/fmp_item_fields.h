#pragma once
// What every FMP item reader shares beyond the field walk of CEODHDEntry (first occurrence of a
// key wins, names match exactly, TABs in texts become blanks, other members are skipped): the
// day number of a date text and the time of a count since 1970.

#include <cstdint>

#include "engine/fundamentals/eodhd_answer_fields.h"
#include "platform/win/cstring.h"

// The whole OLE day of a date text ("2024-03-31" gives 45382); 0 for a text shorter than 8
// characters or one that does not parse.
std::int32_t FMPDayOf(const CString& dateText);

// The day of a date field; a date sent as JSON null gives 0.
std::int32_t FMPDayUnlessNull(const CEODHDValue& value);

// A count since 1 January 1970 UTC as an OLE date in UTC. The unit follows from the size:
// nanoseconds above 1.5e18, microseconds above 1.5e15, milliseconds above 1.5e12, else seconds;
// a value not above 15000 gives 0.
double FMPEpochToOle(double value);

// The first ten characters of a date-time text ("2024-02-15 16:30:05" gives "2024-02-15");
// empty for a text of fewer than ten characters.
CString FMPShortDate(const CString& dateTime);
