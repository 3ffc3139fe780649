#include "engine/database/period_code.h"

PeriodCodeParts SplitPeriodCode(std::int32_t code) {
    if (code > kPeriodOffsetIntraday) return {L'I', code - kPeriodOffsetIntraday};
    if (code > kPeriodOffsetMonth) return {L'M', code - kPeriodOffsetMonth};
    if (code <= kPeriodOffsetDay) return {L'D', code};
    if (code <= kPeriodOffsetWeek) return {L'D', code - kPeriodOffsetDay};
    return {L'W', code - kPeriodOffsetWeek};
}

std::int32_t PeriodOffsetOf(wchar_t letter) {
    switch (letter) {
        case L'D':
            return kPeriodOffsetDay;
        case L'W':
            return kPeriodOffsetWeek;
        case L'M':
            return kPeriodOffsetMonth;
        case L'I':
            return kPeriodOffsetIntraday;
        default:
            return 0;
    }
}

int StrictPeriodIndex(wchar_t letter) {
    switch (letter) {
        case L'D':
            return 0;
        case L'W':
            return 1;
        case L'M':
            return 2;
        case L'I':
            return 3;
        default:
            return -1;
    }
}

bool IsDailyAlias(wchar_t letter) {
    switch (letter) {
        case L'B':
        case L'C':
        case L'E':
        case L'F':
        case L'S':
        case L'T':
        case L'V':
        case L'X':
        case L'b':
        case L'c':
        case L'e':
        case L't':
            return true;
        default:
            return false;
    }
}
