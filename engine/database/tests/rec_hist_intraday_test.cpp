#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/database/rec_hist_intraday.h"
#include "engine/database/tests/historic_tables.h"
#include "platform/win/clock.h"

namespace jov::database::test {
namespace {

std::int32_t Today() { return static_cast<std::int32_t>(std::floor(jov::Clock::OleNow())); }

// A day built from ticks at 09:30, 09:31 and 09:32 with closes from `close` on, then closed.
std::unique_ptr<CIntradayDay> TradedDay(std::int32_t number, double close) {
    CIntradayDay empty(number);
    auto day = CIntradayDay::Copy(empty, true);
    for (int minute = 0; minute < 3; ++minute)
        day->AddTick(number + (570 + minute) / 1440.0, close + minute, 100.0 * (minute + 1));
    day->CloseDay();
    return day;
}

class HistIntradayRecordTest : public HistoricDatabaseTest {
  protected:
    void SetUp() override {
        HistoricDatabaseTest::SetUp();
        table_ = std::make_unique<CVDBTableHistIntraday>(&owner_);
        ASSERT_NE(table_->GetKitTable(), nullptr);
    }
    std::unique_ptr<CVDBRecHistIntraday> Record() {
        auto record = std::make_unique<CVDBRecHistIntraday>();
        record->SetTable(table_.get());
        return record;
    }
    void Store(std::int32_t number, const CIntradayDay& day) {
        auto record = Record();
        record->SelectSymbol(number);
        EXPECT_TRUE(record->StoreDay(*CIntradayDay::Copy(day, false), false));
        record->ReleaseLock();
    }
    // The days of the symbol's rows, in the order selected.
    std::vector<std::int32_t> RowDays(std::int32_t code) {
        std::vector<std::int32_t> days;
        auto record = Record();
        if (record->SelectSymbol(code)) {
            do {
                days.push_back(record->RowDay());
            } while (record->NextRow() && days.size() < 100);
        }
        record->ReleaseLock();
        return days;
    }

    std::unique_ptr<CVDBTableHistIntraday> table_;
};

TEST_F(HistIntradayRecordTest, ASymbolSelectsTheKeysOfItsDays) {
    for (std::int32_t day : {99999, 1, 0, 100000}) Store(7, *TradedDay(day, 10));
    Store(6, *TradedDay(99999, 10));
    Store(8, *TradedDay(1, 10));
    EXPECT_EQ(RowDays(7), (std::vector<std::int32_t>{1, 99999}));
    EXPECT_EQ(RowDays(40000007), (std::vector<std::int32_t>{1, 99999}));
    auto record = Record();
    ASSERT_TRUE(record->SelectSymbol(7));
    EXPECT_EQ(record->Key(), (std::int64_t{7} << 32) + 1);
    EXPECT_EQ(record->RowSymbolNumber(), 7);
    record->ReleaseLock();
}

TEST_F(HistIntradayRecordTest, ADayWithoutClosedBarsLeavesNoRow) {
    CIntradayDay empty(45000);
    auto live = CIntradayDay::Copy(empty, true);
    live->AddTick(45000 + 570 / 1440.0, 10, 100);
    EXPECT_EQ(live->closedBars, 0);
    auto record = Record();
    record->SelectSymbol(7);
    EXPECT_FALSE(record->StoreDay(*live, false));
    record->ReleaseLock();
    EXPECT_TRUE(RowDays(7).empty());
}

TEST_F(HistIntradayRecordTest, MergingStoresEveryDayButTodayAndReadsBackEqual) {
    Store(7, *TradedDay(Today() - 2, 50));
    std::vector<std::unique_ptr<CIntradayDay>> days;
    for (std::int32_t back : {3, 2, 1, 0}) days.push_back(TradedDay(Today() - back, 20.0 - back));
    auto record = Record();
    record->SelectSymbol(7);
    CIntradayMergeCounts counts;
    record->MergeDays(days, counts);
    EXPECT_EQ(counts.added, 2);
    EXPECT_EQ(counts.changed, 1);
    EXPECT_EQ(counts.firstDate, Today() - 3);
    EXPECT_EQ(RowDays(7), (std::vector<std::int32_t>{Today() - 3, Today() - 2, Today() - 1}));

    auto reader = Record();
    ASSERT_TRUE(reader->SelectSymbol(7));
    ASSERT_TRUE(reader->NextRow());
    std::unique_ptr<CIntradayDay> replaced = reader->TakeDay();
    reader->ReleaseLock();
    ASSERT_NE(replaced, nullptr);
    EXPECT_EQ(replaced->day, Today() - 2);
    EXPECT_DOUBLE_EQ(replaced->bars[570].close, 18.0);  // the retrieval's values, not the old row's
    EXPECT_DOUBLE_EQ(replaced->bars[572].close, 20.0);
    EXPECT_EQ(replaced->closedBars, 3);
}

}  // namespace
}  // namespace jov::database::test
