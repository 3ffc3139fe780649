#pragma once
// A provider value that does not read as a number, or a number no market holds, is a reader's
// failure: the field keeps what it had and the source's status log says where the value stood
// and why. Each reason is told once per source and symbol in a run, so that a provider that keeps
// sending the same garbage does not flood the log.

#include "platform/win/cstring.h"

// Writes "<symbol>: <where> does not read as a number, field left as it was: <text>" to the
// log of `logId` unless that symbol of that log was reported before; true when written.
bool ReportUnreadableValue(int logId, const CString& symbol, const CString& where, const CString& text);
// The same for a number that cannot be (IsPossibleMarketValue): "<symbol>: <where> is no possible
// value, field left as it was: <text>".
bool ReportImpossibleValue(int logId, const CString& symbol, const CString& where, const CString& text);

// Forgets what was reported (a new run, and tests).
void ResetUnreadableValueReports();
