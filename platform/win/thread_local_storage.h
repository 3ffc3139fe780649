#pragma once
// Thread-local storage by index, as Windows offers it: an index allocated once per process holds
// one pointer per thread (null until the thread sets it). Nothing is freed when a thread ends.

#include "platform/win/export.h"
#include "platform/win/win_types.h"

inline constexpr DWORD TLS_OUT_OF_INDEXES = 0xFFFFFFFF;

// A new index, or TLS_OUT_OF_INDEXES when none is left.
JOV_WIN_API DWORD TlsAlloc();
JOV_WIN_API BOOL TlsFree(DWORD index);
// The calling thread's value at the index (null when unset or for a bad index).
JOV_WIN_API LPVOID TlsGetValue(DWORD index);
JOV_WIN_API BOOL TlsSetValue(DWORD index, LPVOID value);
