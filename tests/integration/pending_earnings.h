#pragma once
// Two quarterly earnings reports still to come whenever a test runs, placed around its day: the
// quarter that ended thirty days ago, reported in five days, and the quarter that ends in sixty
// days, reported in ninety-five. Day numbers are OLE dates of the local calendar (what the
// engine counts "today" in); a provider writes them as ISO dates.

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

#include "tests/integration/formula_table.h"

namespace jov::test {

struct PendingEarnings {
    std::int32_t soonerFiscalEnd = 0;
    std::int32_t soonerReport = 0;
    std::int32_t laterFiscalEnd = 0;
    std::int32_t laterReport = 0;

    static PendingEarnings AroundToday() {
        const std::int32_t today = Today();
        return {today - 30, today + 5, today + 60, today + 95};
    }

    static std::int32_t Today() {
        const std::time_t now = std::time(nullptr);
        std::tm local{};
        localtime_r(&now, &local);
        const std::chrono::year_month_day day{std::chrono::year(local.tm_year + 1900),
                                              std::chrono::month(static_cast<unsigned>(local.tm_mon + 1)),
                                              std::chrono::day(static_cast<unsigned>(local.tm_mday))};
        return static_cast<std::int32_t>((std::chrono::sys_days(day) - OleEpoch()).count());
    }

    // The earnings date index and valid date asked of the source without a date, and what they
    // show: the next report's place counted from the newest pending report (of the two, the
    // sooner is the second) and its fiscal date.
    std::vector<FormulaRow> UndatedNextReportRows(const std::string& source) const {
        return {{"=jovhEarningsQDateIndex(\"AAPL\",0,\"" + source + "\")", "-2"},
                {"=jovhEarningsQValidDateOrNext(\"AAPL\",0,\"" + source + "\")",
                 std::to_string(soonerFiscalEnd)}};
    }

    // "2024-03-01" for 45352.
    static std::string IsoDate(std::int32_t oleDay) {
        const std::chrono::year_month_day day{OleEpoch() + std::chrono::days(oleDay)};
        char text[16];
        std::snprintf(text, sizeof text, "%04d-%02u-%02u", static_cast<int>(day.year()),
                      static_cast<unsigned>(day.month()), static_cast<unsigned>(day.day()));
        return text;
    }

  private:
    static std::chrono::sys_days OleEpoch() {
        return std::chrono::sys_days(std::chrono::year(1899) / std::chrono::December / 30);
    }
};

}  // namespace jov::test
