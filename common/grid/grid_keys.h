#pragma once
// The key codes the grids speak: Windows virtual keys, as the toolkit face translates them.

#include "platform/win/win_types.h"

namespace GridKey {
inline constexpr UINT kTab = 0x09;
inline constexpr UINT kEnter = 0x0D;
inline constexpr UINT kEscape = 0x1B;
inline constexpr UINT kEnd = 0x23;
inline constexpr UINT kHome = 0x24;
inline constexpr UINT kLeft = 0x25;
inline constexpr UINT kUp = 0x26;
inline constexpr UINT kRight = 0x27;
inline constexpr UINT kDown = 0x28;
inline constexpr UINT kF2 = 0x71;
inline constexpr UINT kF4 = 0x73;
}  // namespace GridKey
