#pragma once
// Virtual-key codes, the keyboard's state and the pointer's place at this moment, as Windows
// names them.

#include "platform/win/win_types.h"

namespace jov::ui {

inline constexpr int VK_BACK = 0x08;
inline constexpr int VK_TAB = 0x09;
inline constexpr int VK_RETURN = 0x0D;
inline constexpr int VK_SHIFT = 0x10;
inline constexpr int VK_CONTROL = 0x11;
inline constexpr int VK_MENU = 0x12;  // Alt
inline constexpr int VK_ESCAPE = 0x1B;
inline constexpr int VK_SPACE = 0x20;
inline constexpr int VK_PRIOR = 0x21;
inline constexpr int VK_NEXT = 0x22;
inline constexpr int VK_END = 0x23;
inline constexpr int VK_HOME = 0x24;
inline constexpr int VK_LEFT = 0x25;
inline constexpr int VK_UP = 0x26;
inline constexpr int VK_RIGHT = 0x27;
inline constexpr int VK_DOWN = 0x28;
inline constexpr int VK_INSERT = 0x2D;
inline constexpr int VK_DELETE = 0x2E;
inline constexpr int VK_F1 = 0x70;  // F2 to F12 follow

// The high bit (0x8000) is set while the key is down. Without the toolkit no key is down.
short GetAsyncKeyState(int virtualKey);
// The pointer's place on the screen; (0, 0) without the toolkit.
POINT GetCursorPos();

}  // namespace jov::ui
