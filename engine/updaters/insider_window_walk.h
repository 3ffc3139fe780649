#pragma once
// The weekly windows through which the insider transactions job walks the calendar from
// 2010-01-01: days 1-7, 8-14, 15-21 and 22 to the month's end of every month. An answer that
// hits the provider's element limit is followed by the same window ended at its earliest
// element's day, until an answer is complete; the walk then goes on after the regular window.

#include <cstdint>

#include "platform/win/cstring.h"

class CInsiderWindowWalk {
  public:
    static constexpr int kFirstYear = 2010;

    int Year() const { return year_; }
    int Month() const { return month_; }
    int StartDay() const { return startDay_; }
    int EndDay() const { return endDay_; }
    // The window's first and last day as "YYYY-MM-DD", its last as YYYYMMDD, its first as a
    // day number.
    CString StartText() const;
    CString EndText() const;
    std::int32_t EndStamp() const { return (year_ * 100 + month_) * 100 + endDay_; }
    std::int32_t StartDayNumber() const;

    // Moves to the next window. fullAnswer: the window's answer held as many elements as the
    // provider sends at most; earliestDay: the day number of its earliest element (0: none).
    void Advance(bool fullAnswer, std::int32_t earliestDay);
    // Whether the window starts after the calendar day.
    bool StartsAfter(int year, int month, int day) const;

    static int LastDayOfMonth(int year, int month);

  private:
    int year_ = kFirstYear;
    int month_ = 1;
    int startDay_ = 1;
    int endDay_ = 7;
    // The end of the regular window being narrowed by full answers; 0 when none is.
    int regularEndDay_ = 0;
};
