#pragma once
// What the message queues need from the window table (window.cpp). Internal to platform/win.

#include "platform/win/hwnd.h"
#include "platform/win/win_types.h"

namespace jov::win {

// Calls the window's WindowProc when the calling thread owns the window; 0 otherwise.
// `delivered` (may be null) tells which.
LRESULT DeliverToWindow(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, bool* delivered);

// The thread has ended: its windows stop existing (their objects are not touched).
void ForgetThreadWindows(DWORD threadId);

}  // namespace jov::win
