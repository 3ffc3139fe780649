#include "platform/ui/floating_cascade.h"

#include <algorithm>

#include "platform/ui/window_placement.h"

namespace jov::ui {

namespace {

ScreenRect ToScreen(const RECT& rect) {
    return {static_cast<int>(rect.left), static_cast<int>(rect.top), static_cast<int>(rect.right - rect.left),
            static_cast<int>(rect.bottom - rect.top)};
}

RECT FromScreen(const ScreenRect& rect) {
    return RECT{rect.x, rect.y, rect.x + rect.width, rect.y + rect.height};
}

bool CornerTaken(const RECT& rect, const std::vector<RECT>& shown) {
    return std::any_of(shown.begin(), shown.end(),
                       [&](const RECT& other) { return other.left == rect.left && other.top == rect.top; });
}

// The rectangle at a new corner, its size kept.
RECT At(const RECT& rect, LONG left, LONG top) {
    return RECT{left, top, left + (rect.right - rect.left), top + (rect.bottom - rect.top)};
}

}  // namespace

RECT KeepInside(const RECT& rect, const RECT& area) {
    return FromScreen(FitInside(ToScreen(rect), ToScreen(area)));
}

RECT CascadeFrame(const RECT& wanted, const std::vector<RECT>& shown, const std::optional<RECT>& workArea) {
    RECT place = workArea ? KeepInside(wanted, *workArea) : wanted;
    if (shown.empty()) return place;
    place = At(place, shown.back().left + kCascadeStep, shown.back().top + kCascadeStep);
    // One step more for every frame whose corner is taken; each step either finds a free corner
    // or passes one frame, so the walk ends.
    for (size_t step = 0; step <= shown.size(); ++step) {
        if (workArea) {
            // Past the work area's right or bottom edge the cascade starts again at its left or top.
            const LONG left = place.right > workArea->right ? workArea->left : place.left;
            const LONG top = place.bottom > workArea->bottom ? workArea->top : place.top;
            place = At(place, left, top);
        }
        if (!CornerTaken(place, shown)) break;
        place = At(place, place.left + kCascadeStep, place.top + kCascadeStep);
    }
    return workArea ? KeepInside(place, *workArea) : place;
}

RECT PlaceBeside(const RECT& list, SIZE size, const RECT& area) {
    // A little room between the two, so that neither hides the other's edge.
    constexpr LONG kGap = 4;
    LONG left = list.right + kGap;
    if (left + size.cx > area.right) left = list.left - kGap - size.cx;
    if (left < area.left) left = area.right - size.cx;
    return KeepInside(RECT{left, list.top, left + size.cx, list.top + size.cy}, area);
}

}  // namespace jov::ui
