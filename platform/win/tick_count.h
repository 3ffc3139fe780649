#pragma once
// Sleep and the tick counts. The ticks are milliseconds of the monotonic clock: they never
// jump with the wall clock (nor with the settable clock), so they measure intervals.

#include "platform/win/export.h"
#include "platform/win/win_types.h"

// Sleep(0) gives up the rest of the time slice; Sleep(INFINITE) never returns.
JOV_WIN_API void Sleep(DWORD milliseconds);

// Milliseconds since an arbitrary start; the 32-bit form wraps after 49.7 days as on Windows.
JOV_WIN_API ULONGLONG GetTickCount64();
JOV_WIN_API DWORD GetTickCount();
