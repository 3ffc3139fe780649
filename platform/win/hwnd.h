#pragma once
// The window handle type, shared by every facility that names a window (message boxes, the
// window table). A handle is an opaque pointer; only the window layer knows what it points to.

struct HWND__;
using HWND = HWND__*;
