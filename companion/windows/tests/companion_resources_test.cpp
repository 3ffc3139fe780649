// The companion's pictures: every button of its toolbar has its own picture in the program's
// table, from which the window layer draws the button and the menu items of the same command.

#include <gtest/gtest.h>

#include "companion/app/frame_resources.h"
#include "companion/windows/companion_resources.h"
#include "platform/ui/resource_table.h"

namespace {

TEST(CompanionResourcesTest, EveryToolbarButtonHasItsPicture) {
    jov::companion::UseCompanionResources();
    std::size_t buttons = 0;
    for (const jov::ui::ToolbarItem& item : jov::companion::BuildMainToolbar()) {
        if (item.kind != jov::ui::ToolbarItemKind::Button &&
            item.kind != jov::ui::ToolbarItemKind::MenuButton)
            continue;
        ++buttons;
        EXPECT_FALSE(jov::ui::FindResource(jov::ui::ResourceKind::CommandImage, item.command).empty())
            << "button " << item.command;
    }
    // Toolbar 128: New, Open, Save, Cut, Copy, Paste, the three row moves, the four views, Field
    // Chooser, Unsort, Print and Help Topics.
    EXPECT_EQ(buttons, 17u);
}

}  // namespace
