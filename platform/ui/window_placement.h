#pragma once
// A window's place and size kept under a registry key of HKEY_CURRENT_USER, as the windows of
// the original program keep theirs. For the views of this folder only (it takes a toolkit window).

#include "platform/win/cstring.h"

class wxWindow;
class wxTopLevelWindow;

namespace jov::ui {

// A rectangle (left, top, width, height) on the screen.
struct ScreenRect {
    int x = 0, y = 0, width = 0, height = 0;
    bool operator==(const ScreenRect&) const = default;
};

// The window's rectangle moved, and made smaller where it is larger, so that it lies inside the
// work area; one already inside is kept.
ScreenRect FitInside(const ScreenRect& window, const ScreenRect& workArea);

// Keeps the window, decorations included, inside the work area of its screen: now, and whenever
// its size changes (the window manager tells the size of its frame only once the window shows).
void KeepInsideWorkArea(wxTopLevelWindow* window);

void SaveWindowPlacement(wxWindow* window, const CString& key);
// False, with nothing changed, when the key holds no usable place.
bool RestoreWindowPlacement(wxWindow* window, const CString& key);

}  // namespace jov::ui
