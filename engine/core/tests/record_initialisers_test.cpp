#include <gtest/gtest.h>

#include "engine/core/display_settings_block.h"

TEST(InitDisplaySettingsBlock, StartsWithFlagsOneAndZeroAndNoValues) {
    DisplaySettingsBlock block;
    block.secondFlag = 1;
    block.changed = 1;
    block.values[61] = 9;
    InitDisplaySettingsBlock(block);
    EXPECT_EQ(block.firstFlag, 1);
    EXPECT_EQ(block.secondFlag, 0);
    EXPECT_EQ(block.changed, 0);
    for (int value : block.values) EXPECT_EQ(value, 0);
}
