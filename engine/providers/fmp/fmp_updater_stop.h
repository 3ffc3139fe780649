#pragma once
// The FMP updater's stop rule over its open database. The first check on a database tells the
// GUI to re-query every FMP view (the updater has started on it); the updater may quit only once
// a stop is asked and the FMP historical connection, which reads the same database, has closed.

#include "platform/win/hwnd.h"

class CVDBDatabase;

// Posts WM_USER+31 (wParam 1, lParam 0) to the GUI window on the first call for this database
// object; true when stopRequested and the FMP historical connection has closed.
bool CheckFMPUpdaterStop(CVDBDatabase& database, HWND guiWindow, bool stopRequested);
