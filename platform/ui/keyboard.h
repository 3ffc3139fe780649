#pragma once
// Virtual-key codes, the keyboard's state and the pointer's place at this moment, as Windows
// names them.

#include "platform/win/win_types.h"

namespace jov::ui {

inline constexpr int VK_TAB = 0x09;
inline constexpr int VK_SHIFT = 0x10;
inline constexpr int VK_CONTROL = 0x11;
inline constexpr int VK_MENU = 0x12;  // Alt

// The high bit (0x8000) is set while the key is down. Without the toolkit no key is down.
short GetAsyncKeyState(int virtualKey);
// The pointer's place on the screen; (0, 0) without the toolkit.
POINT GetCursorPos();

}  // namespace jov::ui
