#pragma once
// Columns named "LogDateTime" hold a moment as text. Written "YYYY-MM-DD HH:MM:SS.mmm" the text
// sorts and compares as the moments do, so the grid's day filters can compare with day bounds
// written the same way.

#include <string>

// The sortable text of an OLE date and time (days since 30 December 1899).
std::string SortableLogDateTime(double oleDate);
// "YYYY-MM-DD" of the day that holds the OLE date.
std::string SortableDayText(double oleDate);
