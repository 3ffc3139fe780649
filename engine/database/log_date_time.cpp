#include "engine/database/log_date_time.h"

#include <chrono>
#include <cmath>
#include <cstdio>

namespace {

std::chrono::year_month_day DayOf(double oleDate) {
    using namespace std::chrono;
    constexpr sys_days kOleEpoch = year{1899} / December / 30;
    return year_month_day{kOleEpoch + days{static_cast<long>(std::floor(oleDate))}};
}

}  // namespace

std::string SortableDayText(double oleDate) {
    const auto day = DayOf(oleDate);
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02u-%02u", static_cast<int>(day.year()),
                  static_cast<unsigned>(day.month()), static_cast<unsigned>(day.day()));
    return text;
}

std::string SortableLogDateTime(double oleDate) {
    const double fraction = oleDate - std::floor(oleDate);
    long long milliseconds = std::llround(fraction * 86400000.0);
    double day = std::floor(oleDate);
    if (milliseconds >= 86400000LL) {
        milliseconds -= 86400000LL;
        day += 1.0;
    }
    char time[64];
    std::snprintf(time, sizeof time, " %02lld:%02lld:%02lld.%03lld", milliseconds / 3600000,
                  milliseconds / 60000 % 60, milliseconds / 1000 % 60, milliseconds % 1000);
    return SortableDayText(day) + time;
}
