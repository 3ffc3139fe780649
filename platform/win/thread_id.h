#pragma once
// The calling thread's id: the kernel's thread id, so it matches what ps, top -H and gdb show.
// Like a Windows thread id it is unique while the thread runs and may be reused afterwards.

#include "platform/win/export.h"
#include "platform/win/win_types.h"

JOV_WIN_API DWORD GetCurrentThreadId();
