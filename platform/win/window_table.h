#pragma once
// What the message queues need from the window table (window.cpp). Internal to platform/win.

#include "platform/win/export.h"
#include "platform/win/hwnd.h"
#include "platform/win/win_types.h"

namespace jov::win {

// Calls the window's WindowProc when the calling thread owns the window; 0 otherwise.
// `delivered` (may be null) tells which.
JOV_WIN_API LRESULT DeliverToWindow(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, bool* delivered);

// The thread has ended: its windows stop existing (their objects are not touched).
JOV_WIN_API void ForgetThreadWindows(DWORD threadId);

}  // namespace jov::win
