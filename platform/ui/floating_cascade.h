#pragma once
// Where a floating frame that has no place of its own opens: at the rectangle its opener asks
// for when no other frame shows, otherwise a step below and to the right of the frame opened
// last, never with its corner where another shown frame has its own, and inside the work area
// (wrapping back to its top or left edge where the step would leave it). Needs no display.

#include <optional>
#include <vector>

#include "platform/win/win_types.h"

namespace jov::ui {

// The step from one cascaded frame to the next: a caption's height and a little.
inline constexpr int kCascadeStep = 24;

// `shown` holds the rectangles of the frames shown now, in the order they were opened (the one
// opened last at the end). Without a work area (headless) nothing is wrapped or kept inside.
RECT CascadeFrame(const RECT& wanted, const std::vector<RECT>& shown, const std::optional<RECT>& workArea);

// The rectangle moved, and made smaller where it is larger, so that it lies inside the area.
RECT KeepInside(const RECT& rect, const RECT& area);

// Where a window of the size opened for a list (a grid's column chooser) stands: beside the list,
// its top at the list's top, at the list's right where it fits in the work area, else at its
// left, else against the area's right edge; kept inside the area.
RECT PlaceBeside(const RECT& list, SIZE size, const RECT& area);

}  // namespace jov::ui
