#include "engine/updaters/insider_window_walk.h"

#include <cmath>

#include "engine/core/date_helpers.h"

namespace {

CString DayText(int year, int month, int day) {
    CString text;
    text.Format(L"%04d-%02d-%02d", year, month, day);
    return text;
}

}  // namespace

CString CInsiderWindowWalk::StartText() const { return DayText(year_, month_, startDay_); }

CString CInsiderWindowWalk::EndText() const { return DayText(year_, month_, endDay_); }

std::int32_t CInsiderWindowWalk::StartDayNumber() const {
    return static_cast<std::int32_t>(std::floor(OleDateFromParts(year_, month_, startDay_, 0, 0, 0)));
}

int CInsiderWindowWalk::LastDayOfMonth(int year, int month) {
    switch (month) {
        case 4:
        case 6:
        case 9:
        case 11:
            return 30;
        case 2:
            return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0 ? 29 : 28;
        default:
            return 31;
    }
}

void CInsiderWindowWalk::Advance(bool fullAnswer, std::int32_t earliestDay) {
    // A full answer may have left out earlier days of the window: ask again up to the earliest
    // day it reached. Only a narrower window is asked, so the narrowing always ends.
    const std::int32_t start = StartDayNumber();
    const int earliestInWindow = earliestDay > 0 ? startDay_ + static_cast<int>(earliestDay - start) : 0;
    if (fullAnswer && earliestDay >= start && earliestInWindow < endDay_) {
        if (regularEndDay_ == 0) regularEndDay_ = endDay_;
        endDay_ = earliestInWindow;
        return;
    }
    const int reference = regularEndDay_ != 0 ? regularEndDay_ : endDay_;
    regularEndDay_ = 0;
    switch (reference) {
        case 7:
            startDay_ = 8;
            endDay_ = 14;
            return;
        case 14:
            startDay_ = 15;
            endDay_ = 21;
            return;
        case 21:
            startDay_ = 22;
            endDay_ = LastDayOfMonth(year_, month_);
            return;
        default:
            if (++month_ > 12) {
                month_ = 1;
                ++year_;
            }
            startDay_ = 1;
            endDay_ = 7;
    }
}

bool CInsiderWindowWalk::StartsAfter(int year, int month, int day) const {
    if (year_ != year) return year_ > year;
    if (month_ != month) return month_ > month;
    return startDay_ > day;
}
