#pragma once
// The request with which a client asks the engine for its settings change counters (request code
// 2000): the three change counts and one counter per data source, which a client compares with
// what it saw last to learn that a source's settings or stored data changed.

#include "common/client/request_array.h"
#include "platform/win/cstring.h"

// The rows every counter request holds. The engine's answer and a client's reading of it are
// CSettingsCounters' (common/settings/settings_counters.h).
inline constexpr LONG kSettingsCounterRequestRows = 71;

// Builds the counter request through CreateHeader with at least 71 rows (more when the row count
// set beforehand asks for them). Rows 1 to 3: cells 0 to 6 the integer 0. Rows 4 to 26, 27 to 65
// and 66 to 71: cell 0 the field ids 0 to 22, 1000 to 1038 and 2000 to 2005, cell 1 the double
// 0.0, cell 2 the double -1.0, cells 3 to 6 the integer 0. Rows past 71 are built as rows 1 to 3.
// Cells 7 to 14 of the rows stay empty. False when the array cannot be made.
bool BuildNewProcessingRequest(CRequestArray& request, LONG code, const CString& symbol, LONG source,
                               LONG argument);
