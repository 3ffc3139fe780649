// A window kept inside the work area: moved in where it stands out, made smaller where it is
// larger, left alone where it fits; floating frames without a place of their own cascade.

#include "platform/ui/window_placement.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/ui/floating_cascade.h"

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

namespace {

using jov::ui::CascadeFrame;

// Frames of 500 x 350 opened at (100, 100) one after another on a 1024 x 768 screen with a
// panel of 24 pixels along the top.
TEST(WindowPlacement, FramesWithoutAPlaceOfTheirOwnCascadeInsideTheWorkArea) {
    const RECT area{0, 24, 1024, 768};
    const RECT wanted{100, 100, 600, 450};
    std::vector<RECT> shown;
    for (int frame = 0; frame < 20; ++frame) {
        const RECT place = CascadeFrame(wanted, shown, area);
        SCOPED_TRACE(testing::Message() << "frame " << frame << " at " << place.left << "," << place.top);
        EXPECT_EQ(place.right - place.left, 500);
        EXPECT_EQ(place.bottom - place.top, 350);
        EXPECT_GE(place.left, area.left);
        EXPECT_GE(place.top, area.top);
        EXPECT_LE(place.right, area.right);
        EXPECT_LE(place.bottom, area.bottom);
        for (const RECT& other : shown)
            EXPECT_FALSE(other.left == place.left && other.top == place.top) << "on top of another";
        if (frame == 0) {
            EXPECT_EQ(place, wanted) << "the first opens where its opener asks";
        } else if (frame == 1) {
            EXPECT_EQ(place, (RECT{124, 124, 624, 474})) << "a step from the last one";
        }
        shown.push_back(place);
    }
}

TEST(WindowPlacement, ACascadedFrameStepsPastTakenCornersAndKeepsToTheScreen) {
    const RECT area{0, 0, 1024, 768};
    struct Case {
        const char* what;
        RECT wanted;
        std::vector<RECT> shown;
        RECT expected;
    };
    const Case cases[] = {
        {"the corner a step on is taken",
         {100, 100, 600, 450},
         {{124, 124, 624, 474}, {100, 100, 600, 450}},
         {148, 148, 648, 498}},
        {"the step would leave the bottom", {100, 100, 600, 450}, {{300, 400, 800, 750}}, {324, 0, 824, 350}},
        {"the step would leave the right", {100, 100, 600, 450}, {{520, 100, 1020, 450}}, {0, 124, 500, 474}},
        {"larger than the screen", {100, 100, 1500, 900}, {}, {0, 0, 1024, 768}},
    };
    for (const Case& c : cases) {
        const RECT place = CascadeFrame(c.wanted, c.shown, area);
        EXPECT_EQ(place, c.expected) << c.what << ": " << place.left << "," << place.top << "," << place.right
                                     << "," << place.bottom;
    }
    // Without a work area (no display) nothing is wrapped.
    EXPECT_EQ(CascadeFrame({100, 100, 600, 450}, {{900, 900, 1400, 1250}}, std::nullopt),
              (RECT{924, 924, 1424, 1274}));
}

}  // namespace

namespace {

using jov::ui::PlaceBeside;

// A column chooser of 220 x 260 beside a list on a 1024 x 768 screen with a panel of 24 pixels
// along the top.
TEST(WindowPlacement, AWindowOpenedForAListStandsBesideItInsideTheWorkArea) {
    const RECT area{0, 24, 1024, 768};
    const SIZE size{220, 260};
    struct Case {
        const char* what;
        RECT list, expected;
    };
    const Case cases[] = {
        {"room at the right", {100, 100, 600, 450}, {604, 100, 824, 360}},
        {"none at the right: at the left", {400, 100, 900, 450}, {176, 100, 396, 360}},
        {"none on either side: against the right edge", {100, 100, 900, 450}, {804, 100, 1024, 360}},
        {"low on the screen: moved up to fit", {100, 600, 600, 760}, {604, 508, 824, 768}},
    };
    for (const Case& c : cases) {
        const RECT place = PlaceBeside(c.list, size, area);
        EXPECT_TRUE(place.left == c.expected.left && place.top == c.expected.top &&
                    place.right == c.expected.right && place.bottom == c.expected.bottom)
            << c.what << ": " << place.left << "," << place.top << "," << place.right << "," << place.bottom;
    }
}

}  // namespace
