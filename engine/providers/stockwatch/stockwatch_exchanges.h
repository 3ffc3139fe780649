#pragma once
// The Stockwatch exchanges by letter: the display name and the switch (a long option, 1 = the
// exchange is loaded a market day at a time) of each.

#include <cstdint>

#include "platform/win/cstring.h"

// The display name of the exchange letter (the low byte of the character); empty for others.
CString StockwatchExchangeName(wchar_t letter);
// The option id of the exchange's switch; 0 for a letter that names no exchange.
std::int32_t StockwatchExchangeOption(wchar_t letter);
