#include "engine/providers/stockwatch/stockwatch_exchange_letters.h"

#include <cstring>

namespace {

constexpr char kUsLetters[] = "BHIOQSXZ";
constexpr char kCanadianLetters[] = "CDFMTV";

}  // namespace

void InitStockwatchExchangeLetters(StockwatchExchangeLetters& letters) {
    static_assert(sizeof(kUsLetters) <= sizeof(letters.usLetters));
    static_assert(sizeof(kCanadianLetters) <= sizeof(letters.canadianLetters));
    letters = StockwatchExchangeLetters{};
    std::memcpy(letters.usLetters, kUsLetters, sizeof(kUsLetters));
    std::memcpy(letters.canadianLetters, kCanadianLetters, sizeof(kCanadianLetters));
    letters.usCount = static_cast<std::int32_t>(std::strlen(kUsLetters));
    letters.canadianCount = static_cast<std::int32_t>(std::strlen(kCanadianLetters));
}
