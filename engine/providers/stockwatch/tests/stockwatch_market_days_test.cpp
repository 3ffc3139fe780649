// Stockwatch market-day files: the exchange table, the line reader, and the load of day files
// into a Stockwatch source's database (fixed-list mode, as the source runs it).

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/historic/dbmanager/tests/manager_fixture.h"
#include "engine/providers/stockwatch/stockwatch_data_member.h"
#include "engine/providers/stockwatch/stockwatch_exchanges.h"
#include "engine/providers/stockwatch/stockwatch_market_days.h"
#include "tests/support/test_home.h"

namespace {

TEST(StockwatchExchangesTest, NamesAndSwitchesByLetter) {
    EXPECT_EQ(StockwatchExchangeName(L'T'), CString(L"TSX (Ca)"));
    EXPECT_EQ(StockwatchExchangeName(L'Z'), CString(L"NYSE"));
    EXPECT_EQ(StockwatchExchangeName(L'G'), CString());
    EXPECT_EQ(StockwatchExchangeName(static_cast<wchar_t>(0x100 + 'T')), CString(L"TSX (Ca)"));  // low byte
    EXPECT_EQ(StockwatchExchangeOption(L'C'), 90);
    EXPECT_EQ(StockwatchExchangeOption(L'B'), 205);
    EXPECT_EQ(StockwatchExchangeOption(L'G'), 0);
}

TEST(StockwatchDataMemberTest, FieldsByPositionAndEmptyFieldsShiftTheRest) {
    CStockWatchDataMember member;
    CString symbol;
    member.ParseLine(L"ABC,2024-01-05,T,1.5,1.7,1.4,1.6,0.1,12000,37", symbol);
    EXPECT_EQ(symbol, CString(L"ABC"));
    EXPECT_EQ(member.day, 45296);
    EXPECT_EQ(member.exchange, L'T');
    EXPECT_DOUBLE_EQ(member.open, 1.5);
    EXPECT_DOUBLE_EQ(member.high, 1.7);
    EXPECT_DOUBLE_EQ(member.low, 1.4);
    EXPECT_DOUBLE_EQ(member.close, 1.6);
    EXPECT_DOUBLE_EQ(member.furtherValue, 0.1);
    EXPECT_DOUBLE_EQ(member.volume, 12000);
    EXPECT_EQ(member.numberOfTrades, 37);

    member.ParseLine(L"ABC,2024-01-05,,1.5,1.7,1.4,1.6", symbol);
    EXPECT_EQ(member.exchange, L'1');
    EXPECT_DOUBLE_EQ(member.open, 1.7);
    EXPECT_DOUBLE_EQ(member.high, 1.4);
    EXPECT_DOUBLE_EQ(member.low, 1.6);
    EXPECT_DOUBLE_EQ(member.close, 0);

    member.ParseLine(L"ZERO,2024-01-05,T,0,0,0,0,0,5000,3", symbol);
    EXPECT_TRUE(member.HasNoPrices());
}

class StockwatchMarketDaysTest : public jov::historic::test::ManagerTest {
  protected:
    std::filesystem::path WriteDayFile(const std::string& name, const std::string& lines) {
        const auto path = jov::test::TestHome() / "stockwatch" / "T" / name;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path)
            << "JOV    2024-01-09\r\nSymbol,Date,Ex,Open,High,Low,Close,Change,Volume,Trades\r\n"
            << lines;
        return path;
    }
};

TEST_F(StockwatchMarketDaysTest, DayFilesLoadOncePerSymbolAndDayAndAreRecorded) {
    GetStatusLog(1008)->Clear();
    auto manager = std::make_unique<CHistDBManager>(settings_);
    manager->SetFixedListMode(true);
    manager->Init(1008);
    const auto older = WriteDayFile("SWT2024-01-04.csv",
                                    "ABC,2024-01-04,T,1,2,0.5,1.5,0,1000,10\r\n"
                                    "ZERO,2024-01-04,T,0,0,0,0,0,5000,3\r\n");
    const auto newer = WriteDayFile("SWT2024-01-05.csv",
                                    "ABC,2024-01-05,T,1.5,2.5,1,2,0,2000,20\r\n"
                                    "ABC,2024-01-04,T,9,9,9,9,0,9,9\r\n"
                                    "XYZ,2024-01-05,T,5,6,4,5.5,0,300,4\r\n");
    CStockWatchMarketDays days(L"T", L"TSX (Ca)", 1008);
    // Added newest first, as the load works back from the latest day.
    days.AddFile(CString(newer.wstring()), L"SWT2024-01-05.csv");
    days.AddFile(CString(older.wstring()), L"SWT2024-01-04.csv");
    days.AddFile(L"/nowhere/SWT2024-01-03.csv", L"SWT2024-01-03.csv");
    days.LoadFiles();
    ASSERT_EQ(days.SymbolCount(), 2u);  // ZERO has no prices
    const auto* abc = days.MembersOf(L"ABC");
    ASSERT_NE(abc, nullptr);
    ASSERT_EQ(abc->size(), 2u);  // the later file's line for 4 January is dropped
    EXPECT_DOUBLE_EQ(abc->front().close, 1.5);
    EXPECT_DOUBLE_EQ(abc->back().close, 2);
    EXPECT_NE(LogOf(1008).Find(L"Load: " + CString(older.wstring())), -1);

    days.StoreAll(*manager);
    EXPECT_DOUBLE_EQ(AnswerNumber(*manager, L"ABC", 10000, 45296), 2.0);
    auto xyz = manager->FindSymbol(L"XYZ", L'D', false);
    ASSERT_NE(xyz, nullptr);
    EXPECT_EQ(xyz->Exchange().GetText(), CString(L"TSX (Ca)"));
    EXPECT_TRUE(manager->HasStatusRow(L"SWT2024-01-04.csv"));
    EXPECT_TRUE(manager->HasStatusRow(L"SWT2024-01-05.csv"));
    EXPECT_FALSE(manager->HasStatusRow(L"SWT2024-01-08.csv"));

    // Clients learn of a loaded market day from request code 2001.
    auto request = Request(L"ABC", 0, 0, 0, 2001);
    manager->AnswerRequest(L' ', *request);
    EXPECT_EQ(request->GetRowNumber(1), 0);
    manager->RaiseMarketDayCount();
    manager->AnswerRequest(L' ', *request);
    EXPECT_EQ(request->GetRowNumber(1), 1);
}

TEST_F(StockwatchMarketDaysTest, ProgressLinesFollowEveryThousandSymbols) {
    GetStatusLog(1008)->Clear();
    auto manager = MakeManager(1008);
    std::string lines;
    for (int i = 0; i < 2100; ++i)
        lines += "S" + std::to_string(i) + ",2024-01-05,T,1,2,0.5,1.5,0,1000,10\r\n";
    const auto file = WriteDayFile("SWT2024-01-05.csv", lines);
    CStockWatchMarketDays days(L"T", L"TSX (Ca)", 1008);
    days.AddFile(CString(file.wstring()), L"SWT2024-01-05.csv");
    days.LoadFiles();
    days.StoreAll(*manager);
    const CString log = LogOf(1008);
    EXPECT_NE(log.Find(L"Symbols Processed: 1000 of 2100 (47.6%)"), -1) << log.ToUtf8();
    EXPECT_NE(log.Find(L"Symbols Processed: 2000 of 2100 (95.2%)"), -1);
    EXPECT_EQ(log.Find(L"Symbols Processed: 2100"), -1);
}

}  // namespace
