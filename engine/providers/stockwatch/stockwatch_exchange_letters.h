#pragma once
// The exchange letters of the Stockwatch historical connection: each letter names one exchange
// of that provider, US exchanges for source 1007 and Canadian ones for 1008.

#include <cstdint>

struct StockwatchExchangeLetters {
    char usLetters[10] = {};        // at most 9 letters and the terminator
    char canadianLetters[10] = {};  // at most 9 letters and the terminator
    std::int32_t usCount = 0;
    std::int32_t canadianCount = 0;
};

// "BHIOQSXZ" (8 letters) and "CDFMTV" (6 letters).
void InitStockwatchExchangeLetters(StockwatchExchangeLetters& letters);
