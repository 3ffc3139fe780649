#include "platform/ui/keyboard.h"

#include <wx/utils.h>
#include <wx/window.h>

#include "platform/ui/toolkit.h"

namespace jov::ui {

namespace {

wxKeyCode KeyCodeOf(int virtualKey) {
    switch (virtualKey) {
        case VK_TAB:
            return WXK_TAB;
        case VK_SHIFT:
            return WXK_SHIFT;
        case VK_CONTROL:
            return WXK_CONTROL;
        case VK_MENU:
            return WXK_ALT;
        default:
            return static_cast<wxKeyCode>(virtualKey);  // letters and digits are their own codes
    }
}

}  // namespace

short GetAsyncKeyState(int virtualKey) {
    if (!ToolkitRunning()) return 0;
    return wxGetKeyState(KeyCodeOf(virtualKey)) ? static_cast<short>(0x8000) : 0;
}

POINT GetCursorPos() {
    if (!ToolkitRunning()) return POINT{};
    const wxPoint at = wxGetMousePosition();
    return POINT{at.x, at.y};
}

}  // namespace jov::ui
