#pragma once
// Virtual-key codes and the keyboard's state at this moment, as Windows names them.

namespace jov::ui {

inline constexpr int VK_TAB = 0x09;
inline constexpr int VK_SHIFT = 0x10;
inline constexpr int VK_CONTROL = 0x11;

// The high bit (0x8000) is set while the key is down. Without the toolkit no key is down.
short GetAsyncKeyState(int virtualKey);

}  // namespace jov::ui
