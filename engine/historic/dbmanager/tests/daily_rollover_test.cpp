// The daily rollover of a running engine where the exchange's clock reads the local day (a user on
// US Eastern time, whose update time falls late on the trading day itself): a symbol fetched while
// the day traded gets that day's bar once the day has closed, once; a symbol fetched after the
// close that got nothing for the day (a holiday) is not asked again.

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>

#include "engine/core/date_helpers.h"
#include "engine/historic/dbmanager/tests/manager_fixture.h"

namespace jov::historic::test {
namespace {

using namespace std::chrono_literals;

constexpr std::int32_t kClose = 10000;

TEST_F(ManagerTest, TheRolloverBringsTheDayThatClosedAfterTheLastUpdate) {
    const struct {
        int updateHour;
        int fetchesAtTheRollover;
        const char* why;
    } cases[] = {
        {15, 1, "fetched while the day traded: its bar comes once it has closed"},
        {17, 0, "fetched after the close with no bar for the day: a holiday, not asked again"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        // A weekday at the update hour, on a local clock that is the exchange's.
        jov::Clock::SetFixed(jov::Clock::UtcNow());
        const double local = GetLocalNow();
        const double sinceUpdateHour = local - std::floor(local) - c.updateHour / 24.0;
        jov::Clock::Advance(-std::chrono::seconds(std::llround(sinceUpdateHour * 86400)));
        while (IsWeekendDay(static_cast<int>(std::floor(GetLocalNow())))) jov::Clock::Advance(24h);
        historicSettings_.localMinusExchange = 0;
        const auto today = static_cast<std::int32_t>(std::floor(GetLocalNow()));

        auto manager = MakeManager(1001);
        manager->AnswerRequest(L'D', *Request(L"IBM", kClose, -1));
        ASSERT_EQ(HandOutAll(*manager), 1);
        ASSERT_TRUE(manager->ApplyRetrieval(Bars(L"IBM", today - 3, {101.0, 102.0, 103.0})));

        // The update time of the evening: the source's index is built again.
        jov::Clock::Advance(std::chrono::hours(24 - c.updateHour) - 2min);
        ASSERT_TRUE(manager->RefreshSymbolCache());
        EXPECT_EQ(HandOutAll(*manager), c.fetchesAtTheRollover);
        if (c.fetchesAtTheRollover == 1) {
            ASSERT_TRUE(manager->ApplyRetrieval(Bars(L"IBM", today - 3, {101.0, 102.0, 103.0, 104.5})));
            EXPECT_DOUBLE_EQ(AnswerNumber(*manager, L"IBM", kClose, -1), 104.5);
            ASSERT_TRUE(manager->RefreshSymbolCache());
            EXPECT_EQ(HandOutAll(*manager), 0) << "the day is asked once";
        }
        manager->DeleteSymbols({L"IBM"}, false);
    }
}

}  // namespace
}  // namespace jov::historic::test
