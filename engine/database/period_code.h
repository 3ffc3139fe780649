#pragma once
// The period code of a historic database: a symbol id (1 to 10000000) plus the offset of a
// period letter, the one integer every history table and cache keys its rows by.

#include <cstdint>

inline constexpr std::int32_t kPeriodOffsetDay = 10000000;
inline constexpr std::int32_t kPeriodOffsetWeek = 20000000;
inline constexpr std::int32_t kPeriodOffsetMonth = 30000000;
inline constexpr std::int32_t kPeriodOffsetIntraday = 40000000;

// The first id of a Symbols table: ids start above it.
inline constexpr std::int32_t kFirstSymbolIdBase = 1000000;

struct PeriodCodeParts {
    wchar_t letter;
    std::int32_t number;
};

// Decodes a period code; a bare value (10000000 or less) counts as daily.
PeriodCodeParts SplitPeriodCode(std::int32_t code);

// The offset of 'D', 'W', 'M' or 'I'; 0 for any other letter.
std::int32_t PeriodOffsetOf(wchar_t letter);

// The period index of the letters that name a period strictly: D 0, W 1, M 2, I 3; -1 else.
int StrictPeriodIndex(wchar_t letter);

// Letters that ask for daily data under another name.
bool IsDailyAlias(wchar_t letter);

// The 64-bit row key of a history table: symbol id in the high half, day in the low half.
inline std::int64_t HistoryRowKey(std::int32_t symbolId, std::int32_t day) {
    return (static_cast<std::int64_t>(symbolId) << 32) + day;
}
