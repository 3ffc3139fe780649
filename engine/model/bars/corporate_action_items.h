#pragma once
// The dividends and splits a retrieval brings, in the provider's order (ascending by date), as
// the merges into a historic database read them.

#include <cstdint>

#include "platform/win/cstring.h"

struct CDividendItem {
    std::int32_t exDate = 0;
    std::int32_t paidDate = 0;
    std::int32_t recordDate = 0;
    std::int32_t declaredDate = 0;
    double amount = 0.0;
    double frankedPercent = 0.0;
    double adjustedAmount = 0.0;
    CString type;
};

struct CSplitItem {
    std::int32_t date = 0;
    double factor = 0.0;
    CString reason;
    std::int32_t type = 0;
};
