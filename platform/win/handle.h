#pragma once
// Handles of waitable objects (events, mutexes, threads) and the waits on them, as in Windows.

#include "platform/win/export.h"
#include "platform/win/win_types.h"

inline constexpr DWORD MAXIMUM_WAIT_OBJECTS = 64;

// FALSE with ERROR_INVALID_HANDLE when the handle is not open. The object lives on while
// another handle or a wait still holds it.
JOV_WIN_API BOOL CloseHandle(HANDLE hObject);

// WAIT_OBJECT_0 when the object is (or becomes) signalled within the timeout, WAIT_ABANDONED
// for a mutex whose owner ended while holding it (the caller owns it now), WAIT_TIMEOUT, or
// WAIT_FAILED with ERROR_INVALID_HANDLE.
JOV_WIN_API DWORD WaitForSingleObject(HANDLE hHandle, DWORD dwMilliseconds);

// Waits for any (WAIT_OBJECT_0 + index of the first signalled) or all of up to 64 objects.
// A named (cross-process) mutex waits only alone: WAIT_FAILED with ERROR_NOT_SUPPORTED here.
// Waiting for all with the same handle twice fails with ERROR_INVALID_PARAMETER.
JOV_WIN_API DWORD WaitForMultipleObjects(DWORD nCount, const HANDLE* lpHandles, BOOL bWaitAll,
                                         DWORD dwMilliseconds);
