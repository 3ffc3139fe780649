#pragma once
// Process-wide objects of the engine that several layers share, built before the program's
// entry point: the tab text of the own data service's rows, the HTTP status lines of the local
// listener's replies, and the lock under which a thread opens its local database or creates a
// query cursor on one.

#include <mutex>

#include "platform/win/cstring.h"

// A text of exactly one tab character.
const CString& GetTabText();

// "HTTP/1.0 200 OK\r\n" and the like (the HTTP/1.0 reason phrases: 302 is "Moved Temporarily");
// null for a status without a line.
const char* GetHttpStatusLine(int status);

// Held for the whole of opening a local database and of creating a query cursor, so that only
// one thread at a time does either. Re-entrant, as the database kit's own mutex is.
std::recursive_mutex& GetDatabaseOpenLock();
