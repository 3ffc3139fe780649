#pragma once
// The engine's one set of status logs and the calls every writer uses. The set is built on first
// use and lives to the end of the process; looking a log up takes no lock.

#include "engine/core/status_log_map.h"

CStatusLogMap& GetStatusLogs();

// The log of a source id in the one set, or null for an id without one.
CStatusItem* GetStatusLog(int id);

// A line with repeats dropped in the log of a source; an id without a log writes nothing.
void AddStatusLine(int id, const CString& text);

// A line the user must not miss (kept damaged files, settings lost): the main log and standard
// error, which stays on the terminal even when the main log goes to a file.
void AddAlertLine(const CString& text);
// The same for a line that belongs to a source (a database of it that did not open): the
// source's log and standard error.
void AddSourceAlertLine(int id, const CString& text);
