#pragma once
// The hidden frame's command tables: which floating window each opener command shows (with its
// caption, start rectangle and the profile section its placement lives in), and which sources
// each Refresh command wakes.

#include <span>

#include "engine/gui/floating_slots.h"
#include "platform/win/win_types.h"

// How an opener treats a window that exists already. Standard: shown, brought forward and
// focused. Docked views (day list, day view, historic and historic period views) keep their
// place: shown with their set-up call re-run, and only some of them come forward.
enum class OpenRule { Standard, DockedView };

struct FloatingWindowSpec {
    FloatingSlot slot;
    UINT command;  // also the window's control id
    const wchar_t* caption;
    const wchar_t* section;  // profile section of its placement
    OpenRule rule;
    bool comesForward;        // after opening: foreground, shown, on top, focused
    const wchar_t* provider;  // the provider whose listed source and running updater it needs
};

// The window of a slot (every slot has one).
const FloatingWindowSpec& GetFloatingWindowSpec(FloatingSlot slot);
// The window a plain opener command shows; null for commands that are not plain openers.
const FloatingWindowSpec* FindOpenerCommand(UINT command);
// The start rectangle of a window (the day view starts further right).
RECT GetStartRect(FloatingSlot slot);

// The source ids a Refresh command wakes, in order; empty for ids of the range that do nothing
// and for Refresh All (which wakes every source).
std::span<const int> GetRefreshSources(UINT command);
inline constexpr UINT kRefreshAllCommand = 32859;
inline constexpr UINT kFirstRefreshCommand = 32878;
inline constexpr UINT kLastRefreshCommand = 32899;
