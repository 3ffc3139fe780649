#pragma once
// How the body of a floating window is laid out: the toolbar spans the width at the top at its
// own height; the one content child (a grid, a tab window, a property list) sits one pixel
// inside the space below, inside a one-pixel frame. Rectangles in the body's client pixels.

#include "platform/win/win_types.h"

namespace jov::ui {

struct BodyLayout {
    RECT toolbar{};
    RECT content{};
    // The one-pixel frame drawn around the content: the content rectangle inflated by one.
    RECT frame{};
};

// A body too small for its toolbar gives empty rectangles, never negative sizes.
BodyLayout LayOutBody(int width, int height, int toolbarHeight);

}  // namespace jov::ui
