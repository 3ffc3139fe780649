// A window kept inside the work area: moved in where it stands out, made smaller where it is
// larger, left alone where it fits.

#include "platform/ui/window_placement.h"

#include <gtest/gtest.h>

namespace {

using jov::ui::FitInside;
using jov::ui::ScreenRect;

TEST(WindowPlacement, AWindowIsMovedAndMadeToFitInsideTheWorkArea) {
    // A screen of 1024 x 768 with a panel of 24 pixels along the top.
    const ScreenRect area{0, 24, 1024, 744};
    struct Case {
        const char* what;
        ScreenRect window, expected;
    };
    const Case cases[] = {
        {"inside", {100, 100, 400, 300}, {100, 100, 400, 300}},
        {"below the bottom by its frame", {700, 500, 316, 280}, {700, 488, 316, 280}},
        {"right of the right edge", {900, 100, 200, 100}, {824, 100, 200, 100}},
        {"under the panel", {10, 0, 200, 100}, {10, 24, 200, 100}},
        {"left of and above the screen", {-50, -50, 200, 100}, {0, 24, 200, 100}},
        {"taller than the work area", {112, 0, 800, 900}, {112, 24, 800, 744}},
        {"wider and taller", {0, 0, 2000, 1000}, {0, 24, 1024, 744}},
    };
    for (const Case& c : cases) {
        const ScreenRect fitted = FitInside(c.window, area);
        EXPECT_EQ(fitted, c.expected)
            << c.what << ": " << fitted.x << "," << fitted.y << " " << fitted.width << "x" << fitted.height;
    }
}

}  // namespace
