// Quarter plans on a clock fixed at 15 May 2024: the quarters laid out, their keys and cache
// files, and the EODHD and FMP request paths of a quarter. Expected values are worked by hand
// from the calendar (Unix seconds of 2024-01-01 00:00:00 UTC: 19,723 days x 86,400).

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "engine/model/quarters/intra_quarter_plan.h"
#include "engine/settings/global_options.h"
#include "engine/settings/network_options_bridge.h"
#include "platform/win/clock.h"
#include "tests/support/test_home.h"

namespace {

using Quarters = std::vector<std::pair<int, int>>;

Quarters Listed(CIntraQuarterPlan& plan) {
    Quarters out;
    for (size_t i = 0; i < plan.QuarterCount(); ++i)
        out.emplace_back(plan.Quarter(i).year, plan.Quarter(i).quarter);
    return out;
}

class IntraQuarterPlanTest : public ::testing::Test {
  protected:
    IntraQuarterPlanTest() {
        // Noon UTC keeps the local date the same in every time zone a test machine may use.
        jov::Clock::SetFixed(std::chrono::sys_days(std::chrono::year(2024) / 5 / 15) +
                             std::chrono::hours(12));
    }
    ~IntraQuarterPlanTest() override { jov::Clock::ResetToReal(); }
};

TEST_F(IntraQuarterPlanTest, BuildRunsFromTheFirstQuarterToTheOneHoldingToday) {
    CIntraQuarterPlan plan;
    plan.Build(L"AAPL.US", 2023, 3, 1031);
    EXPECT_EQ(Listed(plan), (Quarters{{2023, 3}, {2023, 4}, {2024, 1}, {2024, 2}}));
    EXPECT_EQ(plan.GetDataKind(), &CIntraQuarterPlan::EodhdIntradayKind());
    for (int quarter : {0, 7}) {
        plan.Build(L"AAPL.US", 2024, quarter, 1037);
        EXPECT_EQ(Listed(plan), (Quarters{{2024, 1}, {2024, 2}})) << quarter;
        EXPECT_EQ(plan.GetDataKind(), &CIntraQuarterPlan::FmpIntradayKind());
    }
    plan.Build(L"AAPL.US", 2025, 1, 1031);
    EXPECT_EQ(plan.QuarterCount(), 0u);
    EXPECT_FALSE(plan.SetCurrent(0));
    EXPECT_EQ(plan.GetQuarterKey(), CString());
}

TEST_F(IntraQuarterPlanTest, BuildAheadReachesFurtherForTheEarningsCalendar) {
    const CDataRequestKind earnings(CDataRequestKind::kSourceFmp, L"FMP_EarningsBulk%s.json", L"EarningsBulk",
                                    L"B_EARN", 1);
    const CDataRequestKind dividends(CDataRequestKind::kSourceFmp, L"FMP_DividendsBulk%s.json",
                                     L"DividendsBulk", L"B_DIV", 1);
    CIntraQuarterPlan plan;
    plan.BuildAhead(2024, earnings);
    EXPECT_EQ(Listed(plan).back(), std::make_pair(2025, 3));  // 15 May 2024 + 450 days: 8 August 2025
    EXPECT_EQ(plan.QuarterCount(), 7u);
    EXPECT_EQ(plan.GetSourceId(), 1037);
    plan.BuildAhead(2024, dividends);
    EXPECT_EQ(Listed(plan), (Quarters{{2024, 1}, {2024, 2}, {2024, 3}}));  // + 90 days: 13 August 2024
    ASSERT_TRUE(plan.SetCurrent(2));
    EXPECT_EQ(plan.GetQuarterKey(), CString(L"_Y2024_Q3"));
}

TEST_F(IntraQuarterPlanTest, KeysAndEodhdPaths) {
    CIntraQuarterPlan plan;
    plan.Build(L"AAPL.US", 2021, 3, 1031);
    ASSERT_TRUE(plan.SetCurrent(0));
    EXPECT_EQ(plan.GetQuarterKey(), CString(L"AAPL.US_Y2021_Q3"));
    ASSERT_TRUE(plan.SetCurrent(10));  // 2024 Q1
    EXPECT_EQ(
        plan.EODHDIntradayPath(L"tok", L"1m"),
        CString(L"api/intraday/AAPL.US?api_token=tok&interval=1m&from=1704067200&to=1711929591&fmt=csv"));
    // Symbols and tokens travel percent-encoded: they cannot add query keys.
    plan.Build(L"BRK/B.US", 2024, 1, 1031);
    ASSERT_TRUE(plan.SetCurrent(0));
    EXPECT_EQ(
        plan.EODHDIntradayPath(L"a&b", L"5m"),
        CString(
            L"api/intraday/BRK%2FB.US?api_token=a%26b&interval=5m&from=1704067200&to=1711929591&fmt=csv"));
}

TEST_F(IntraQuarterPlanTest, FmpMinuteWindowsCoverAPastQuarterThenEnd) {
    CIntraQuarterPlan plan;
    plan.Build(L"MSFT", 2024, 1, 1037);
    ASSERT_TRUE(plan.SetCurrent(0));
    std::vector<std::string> windows;
    for (int call = 0; call < 40; ++call) {
        const CString path = plan.NextFMPMinutePath(L"k");
        if (path.IsEmpty()) break;
        windows.push_back(path.ToUtf8());
    }
    ASSERT_EQ(windows.size(), 31u);  // 91 days in windows of three, the last of one day
    EXPECT_EQ(windows[0], "api/v4/historical-price/MSFT/1/minute/2024-01-01/2024-01-03?apikey=k");
    EXPECT_EQ(windows[1], "api/v4/historical-price/MSFT/1/minute/2024-01-04/2024-01-06?apikey=k");
    EXPECT_EQ(windows.back(), "api/v4/historical-price/MSFT/1/minute/2024-03-31/2024-03-31?apikey=k");
    EXPECT_TRUE(plan.NextFMPMinutePath(L"k").IsEmpty());

    // The running quarter stops on the day before today.
    ASSERT_TRUE(plan.SetCurrent(1));
    CString last;
    for (int call = 0; call < 40; ++call) {
        const CString path = plan.NextFMPMinutePath(L"k");
        if (path.IsEmpty()) break;
        last = path;
    }
    EXPECT_EQ(last, CString(L"api/v4/historical-price/MSFT/1/minute/2024-05-13/2024-05-14?apikey=k"));
}

TEST_F(IntraQuarterPlanTest, FmpCalendarPathsByKind) {
    CIntraQuarterPlan plan;
    plan.Build(L"MSFT", 2024, 1, 1037);
    ASSERT_TRUE(plan.SetCurrent(0));
    EXPECT_EQ(plan.FMPCalendarPath(24),
              CString(L"api/v4/insider-trading?symbol=MSFT&from=2024-01-01&to=2024-03-31&apikey=%s"));
    EXPECT_EQ(plan.FMPCalendarPath(20),
              CString(L"api/v3/stock_dividend_calendar?From=2024-01-01&to=2024-03-31&apikey=%s"));
    EXPECT_EQ(plan.FMPCalendarPath(21),
              CString(L"api/v3/stock_split_calendar?From=2024-01-01&to=2024-03-31&apikey=%s"));
    EXPECT_EQ(plan.FMPCalendarPath(22),
              CString(L"api/v3/earning_calendar?From=2024-01-01&to=2024-03-31&apikey=%s"));
    EXPECT_EQ(plan.FMPCalendarPath(23),
              CString(L"api/v4/insider-trading?From=2024-01-01&to=2024-03-31&apikey=%s"));
    EXPECT_TRUE(plan.FMPCalendarPath(19).IsEmpty());
    EXPECT_TRUE(plan.FMPCalendarPath(25).IsEmpty());
}

// The quarter files lie where the EODHD cache files do: the exchange's folder, then the kind's.
TEST_F(IntraQuarterPlanTest, QuarterFilesLieInTheExchangeAndKindFolders) {
    CGlobalOptions options;
    options.Initialize();
    SetGlobalOptions(&options);
    ConnectNetworkLayerToOptions();
    const std::filesystem::path root = jov::test::TestHome() / "eodhd";
    constexpr std::int32_t kEodhdFolder = 289;
    options.SetStringOption(kEodhdFolder, CString(root.wstring()));
    std::filesystem::create_directories(root / "US" / "Intraday");
    std::ofstream(root / "US" / "Intraday" / "EODHD_Intraday_AAPL.US_Y2024_Q1.csv") << "x";
    std::filesystem::create_directories(root / "Intraday");
    std::ofstream(root / "Intraday" / "EODHD_Intraday_X.~etc_Y2024_Q1.csv") << "x";

    CIntraQuarterPlan plan;
    plan.Build(L"AAPL.US", 2024, 1, 1031);
    ASSERT_TRUE(plan.SetCurrent(0));
    EXPECT_TRUE(plan.HasQuarterFile(kEodhdFolder));
    ASSERT_TRUE(plan.SetCurrent(1));
    EXPECT_FALSE(plan.HasQuarterFile(kEodhdFolder));
    // A suffix that is no exchange code names no folder: the file is looked for in the kind's.
    plan.Build(L"X./etc", 2024, 1, 1031);
    ASSERT_TRUE(plan.SetCurrent(0));
    EXPECT_TRUE(plan.HasQuarterFile(kEodhdFolder));
    EXPECT_FALSE(std::filesystem::exists("/etc/Intraday"));
    EXPECT_FALSE(std::filesystem::exists(root / "etc"));
    SetGlobalOptions(nullptr);
}

}  // namespace
