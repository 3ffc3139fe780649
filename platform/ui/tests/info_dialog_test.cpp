// Where an information box stands near the notification area: the work area's bottom-right
// corner, a margin in, never pushed off its top-left corner by a box larger than the area.

#include "platform/ui/info_dialog.h"

#include <gtest/gtest.h>

namespace {

using Rect = jov::ui::InfoDialog::Rect;

TEST(InfoDialogPlaceTest, ABoxStandsInTheBottomRightCornerOfTheWorkArea) {
    const struct {
        const char* why;
        Rect area;
        int width, height;
        int x, y;
    } cases[] = {
        {"whole screen", {0, 0, 1024, 768}, 300, 120, 1024 - 300 - 8, 768 - 120 - 8},
        {"panel on top and a second screen to the left",
         {-1280, 32, 1280, 992},
         300,
         120,
         -300 - 8,
         1024 - 120 - 8},
        {"wider than the area", {0, 0, 200, 768}, 300, 120, 0, 768 - 120 - 8},
        {"taller than the area", {10, 20, 1024, 100}, 300, 120, 1024 + 10 - 300 - 8, 20},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        const Rect place = jov::ui::InfoDialog::NotificationAreaPlace(c.area, c.width, c.height);
        EXPECT_EQ(place.x, c.x);
        EXPECT_EQ(place.y, c.y);
        EXPECT_EQ(place.width, c.width);
        EXPECT_EQ(place.height, c.height);
    }
}

}  // namespace
