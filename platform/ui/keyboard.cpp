#include "platform/ui/keyboard.h"

#include "platform/ui/toolkit.h"
#include "platform/ui/toolkit_faces.h"

namespace jov::ui {

short GetAsyncKeyState(int virtualKey) {
    if (!ToolkitRunning()) return 0;
    return Faces().IsKeyDown(virtualKey) ? static_cast<short>(0x8000) : 0;
}

POINT GetCursorPos() {
    if (!ToolkitRunning()) return POINT{};
    return Faces().GetCursorPos();
}

}  // namespace jov::ui
