#include <gtest/gtest.h>

#include <cstring>

#include "engine/providers/stockwatch/stockwatch_exchange_letters.h"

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
