#include <gtest/gtest.h>

#include <cstring>

#include "engine/core/display_settings_block.h"
#include "engine/core/stockwatch_exchange_letters.h"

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

TEST(InitStockwatchExchangeLetters, FillsBothLetterSets) {
    StockwatchExchangeLetters letters;
    std::memset(letters.usLetters, 'x', sizeof(letters.usLetters));
    std::memset(letters.canadianLetters, 'x', sizeof(letters.canadianLetters));
    letters.usCount = -1;
    InitStockwatchExchangeLetters(letters);
    EXPECT_STREQ(letters.usLetters, "BHIOQSXZ");
    EXPECT_STREQ(letters.canadianLetters, "CDFMTV");
    EXPECT_EQ(letters.usCount, 8);
    EXPECT_EQ(letters.canadianCount, 6);
}
