#pragma once
// The window handle type, shared by every facility that names a window (message boxes, the
// window table). A handle is an opaque value, never dereferenced: the window layer looks it up
// in its table (window.h).

struct HWND__;
using HWND = HWND__*;
