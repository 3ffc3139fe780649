// The IB history request's choices (bar size, duration, price kind, day count) and its
// one-minute quarter files written and read back.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "engine/core/date_helpers.h"
#include "engine/model/bars/historic_bar_set.h"
#include "engine/model/bars/historic_retrieval_info.h"
#include "engine/providers/ib/ib_historic_request.h"
#include "engine/providers/ib/ib_intraday_quarter_files.h"
#include "engine/settings/global_options.h"
#include "tests/support/test_home.h"

namespace {

TEST(IBHistoricRequestTest, BarSizesAndDurationsFollowTheSettings) {
    struct Case {
        const char* what;
        CIBBarRequest actual;
        std::string barSize, duration;
        int minutes;
    };
    const Case cases[] = {
        {"years 0 is one", IBHistoricBars(1, L"STK", 0, 0), "1 day", "1 Y", 0},
        {"years 45 is thirty", IBHistoricBars(1, L"STK", 45, 0), "1 day", "30 Y", 0},
        {"option daily", IBHistoricBars(1, L"OPT", 5, 0), "1 hour", "2 Y", 0},
        {"weekly", IBHistoricBars(2, L"STK", 5, 0), "1W", "5 Y", 0},
        {"monthly", IBHistoricBars(3, L"STK", 5, 0), "1 month", "5 Y", 0},
        {"one-minute days", IBHistoricBars(7, L"STK", 5, 14), "1 min", "14 D", 1},
        {"one-minute no days", IBHistoricBars(7, L"STK", 5, 0), "1 min", "1 Y", 1},
        {"backlog 1 minute", IBBacklogBars(0, 0, 1), "1 min", "86400 S", 1},
        {"backlog 59 minutes", IBBacklogBars(0, 0, 59), "30 mins", "34 D", 59},
        {"backlog 60 minutes", IBBacklogBars(0, 0, 60), "1 hour", "34 D", 60},
        {"backlog 5 minutes", IBBacklogBars(0, 0, 5), "5 mins", "10 D", 5},
        {"minor seconds 20", IBBacklogBars(1, 20, 5), "1 secs", "2000 S", 0},
        {"minor seconds 30", IBBacklogBars(1, 30, 5), "30 secs", "2000 S", 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.actual.barSize, c.barSize) << c.what;
        EXPECT_EQ(c.actual.duration, c.duration) << c.what;
        EXPECT_EQ(c.actual.barMinutes, c.minutes) << c.what;
    }
    EXPECT_EQ(IBPriceKind(L"CASH"), "MIDPOINT");
    EXPECT_EQ(IBPriceKind(L"CFD"), "MIDPOINT");
    EXPECT_EQ(IBPriceKind(L"FUND"), "TRADES");
    EXPECT_EQ(IBPriceKind(L"STK"), "TRADES");
}

TEST(IBHistoricRequestTest, OneMinuteDayCounts) {
    const double now = 46373.5;
    EXPECT_EQ(IBIntradayDayCount(now - 10, now, 30, 0), 14);  // the wanted day plus four
    EXPECT_EQ(IBIntradayDayCount(0, now, 30, now - 1), 4);    // cached up to yesterday
    EXPECT_EQ(IBIntradayDayCount(0, now, 30, now - 9), 9);
    EXPECT_EQ(IBIntradayDayCount(0, now, 30, 0), 30);
    EXPECT_EQ(IBIntradayDayCount(0, now, 0, 0), 0);  // a year
}

TEST(IBHistoricRequestTest, ContractsNameStocksAndFundsBySymbolOthersByLocalSymbol) {
    const CIBContract fund = IBContractOf(SplitContractText(L"VFIAX[SMART,FUND,USD]"), L"FUND", L"USD");
    EXPECT_EQ(fund.symbol, "VFIAX");
    EXPECT_EQ(fund.localSymbol, "");
    const CIBContract cash = IBContractOf(SplitContractText(L"EUR[IDEALPRO,CASH,USD]"), L"CASH", L"USD");
    EXPECT_EQ(cash.symbol, "");
    EXPECT_EQ(cash.localSymbol, "EUR");
    EXPECT_EQ(cash.exchange, "IDEALPRO");
    const CIBContract routed = IBContractOf(SplitContractText(L"XYZ[SMART&ARCA,STK,USD]"), L"STK", L"USD");
    EXPECT_EQ(routed.exchange, "SMART");
    EXPECT_EQ(routed.primaryExchange, "ARCA");
}

class IBQuarterFilesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        options_.Initialize();
        folder_ = jov::test::TestHome() / "ib-cache";
        options_.SetStringOption(306, CString((folder_.wstring() + L"/").c_str()));
        SetGlobalOptions(&options_);
    }
    void TearDown() override { SetGlobalOptions(nullptr); }

    static std::unique_ptr<CHistoricRetrievalInfo> Retrieval() {
        HistoricSymbolState state(L'I', L"IBM", 1004);
        auto retrieval = std::make_unique<CHistoricRetrievalInfo>(1004, &state, false);
        retrieval->barSet = std::make_unique<CHistoricBarSet>();
        retrieval->barSet->symbol = L"IBM";
        retrieval->barSet->Kind = L'I';
        retrieval->barSet->sourceId = 1004;
        return retrieval;
    }
    static void AddMinute(CHistoricBarSet& set, double day, int minute, double close) {
        auto bar = std::make_unique<CHistoricBar>();
        bar->Set(day + minute / 1440.0, close - 0.5, close + 0.5, close - 1, close, 100, 1, 0);
        set.AddBar(std::move(bar));
    }
    std::string ReadFile(const std::string& name) const {
        std::ifstream file(folder_ / "Intraday" / name);
        return std::string(std::istreambuf_iterator<char>(file), {});
    }

    CGlobalOptions options_;
    std::filesystem::path folder_;
};

TEST_F(IBQuarterFilesTest, DaysGoToTheirQuarterFilesAndReadBack) {
    // 2026-09-30 (third quarter) and 2026-10-01 (fourth quarter), a Wednesday and a Thursday.
    const double lastOfQ3 = 46295, firstOfQ4 = 46296;
    auto retrieval = Retrieval();
    // A day's last bar counts as still open, so each day gets one more.
    AddMinute(*retrieval->barSet, lastOfQ3, 9 * 60 + 30, 150.25);
    AddMinute(*retrieval->barSet, lastOfQ3, 9 * 60 + 31, 150.5);
    AddMinute(*retrieval->barSet, firstOfQ4, 9 * 60 + 31, 151.5);
    AddMinute(*retrieval->barSet, firstOfQ4, 9 * 60 + 32, 151.75);
    CIBIntradayQuarterFiles files;
    files.Save(*retrieval);

    const std::string q3 = ReadFile("IB_Intraday_IBM_Y2026_Q3.csv");
    const std::string q4 = ReadFile("IB_Intraday_IBM_Y2026_Q4.csv");
    ASSERT_FALSE(q3.empty());
    ASSERT_FALSE(q4.empty());
    EXPECT_EQ(q3.rfind("JOV    ", 0), 0u) << q3;
    EXPECT_NE(q3.find("\nDateTime, Open, High, Low, Close, Volume\n2026-09-30 09:30, 149.75000, "
                      "150.75000,149.25000,150.25000"),
              std::string::npos)
        << q3;
    EXPECT_NE(q4.find("2026-10-01 09:31,"), std::string::npos) << q4;
    EXPECT_EQ(q4.find("2026-09-30"), std::string::npos) << q4;

    // The cache is read back from the quarter of the first wanted day on.
    auto again = Retrieval();
    again->barSet.reset();
    CIBIntradayQuarterFiles reader;
    reader.Load(L"IBM", lastOfQ3 + 2, *again);
    ASSERT_EQ(reader.CachedFiles().size(), 2u);
    EXPECT_EQ(reader.CachedFiles()[0], CString(L"IB_Intraday_IBM_Y2026_Q4.csv"));
    ASSERT_TRUE(again->barSet);
    ASSERT_EQ(again->barSet->DaySeries().size(), 2u);
    EXPECT_EQ(again->barSet->DaySeries()[0]->day, lastOfQ3);
    EXPECT_EQ(again->barSet->DaySeries()[1]->day, firstOfQ4);
}

}  // namespace
