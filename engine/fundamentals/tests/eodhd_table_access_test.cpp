/*
 * Checks the lookups and record loaders over the EODHD tables: which pending earnings period is
 * chosen, when a record holds the lock, and how large a time difference counts as a change. The
 * earnings rows are inserted by plain SQL with dates relative to today, so the expectations do not
 * age. Locking is observed through the owner's lock and unlock counters.
 */
#include "engine/fundamentals/eodhd_table_access.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/date_helpers.h"
#include "engine/database/kit/kit_database.h"
#include "engine/fundamentals/tests/eodhd_test_support.h"
#include "tests/support/cstring_print.h"

namespace {

using jov::eodhd::test::EODHDDatabase;

class EODHDTableAccessTest : public ::testing::Test {
  protected:
    // Writes past the record classes, so the lookups meet rows they did not prepare. A reportDate
    // of 0 stands for no date.
    void AddEarnings(const char* symbol, std::int32_t fiscalEnd, std::int32_t reportDate) {
        db_.Owner().Kit()->Execute(
            "INSERT INTO EODHDEarnings (fldSymbolKey, fld_L_FiscalEndDate, L_EPSReportDate) "
            "VALUES ('" +
            std::string(symbol) + "', " + std::to_string(fiscalEnd) + ", " + std::to_string(reportDate) +
            ")");
    }
    // Compares running totals since the owner was created: they are equal when every lock taken so
    // far has been released.
    bool LocksBalanced() { return db_.Owner().LockCount().load() == db_.Owner().UnlockCount().load(); }

    EODHDDatabase db_;
    CVDBTableHistEODHDEarnings earnings_{&db_.Owner()};
    // The floor drops the time of day, giving the whole day numbers that the date columns hold.
    const std::int32_t today_ = static_cast<std::int32_t>(std::floor(GetLocalNow()));
};

TEST_F(EODHDTableAccessTest, NextEarningsPeriodSkipsPendingRowsWithoutAReportDate) {
    // Newest pending without a date, then a dated pending row, then an older reported row.
    AddEarnings("A.US", today_ - 80, today_ - 20);
    AddEarnings("A.US", today_ + 10, today_ + 40);
    AddEarnings("A.US", today_ + 100, 0);
    std::int32_t index = 0, valid = 0;
    ASSERT_TRUE(FindNextEarningsPeriod(&earnings_, L"A.US", index, valid));
    // The index counts back from the newest period, which is -1. Here +100 is -1 but has no report
    // date, so +10 at -2 is chosen. valid receives the fiscal end, not the report date.
    EXPECT_EQ(index, -2);
    EXPECT_EQ(valid, today_ + 10);
    // The same with the newest row dated later: the earliest report wins.
    AddEarnings("B.US", today_ - 80, today_ - 20);
    AddEarnings("B.US", today_ + 10, today_ + 40);
    AddEarnings("B.US", today_ + 100, today_ + 120);
    index = valid = 0;
    ASSERT_TRUE(FindNextEarningsPeriod(&earnings_, L"B.US", index, valid));
    // Two rows are pending, with reports due in 120 and 40 days; the nearer one belongs to the
    // second newest period.
    EXPECT_EQ(index, -2);
    EXPECT_EQ(valid, today_ + 10);
    EXPECT_TRUE(LocksBalanced());
}

TEST_F(EODHDTableAccessTest, NextEarningsPeriodBoundsAndAbsence) {
    // A report due today is pending; a period that ended exactly 100 days ago is still walked.
    AddEarnings("C.US", today_ - 100, today_);
    std::int32_t index = 7, valid = 7;
    ASSERT_TRUE(FindNextEarningsPeriod(&earnings_, L"C.US", index, valid));
    EXPECT_EQ(index, -1);
    EXPECT_EQ(valid, today_ - 100);
    // Only reported or undated rows: false, outputs untouched.
    AddEarnings("D.US", today_ - 10, today_ - 1);
    AddEarnings("E.US", today_ + 10, 0);
    // D.US reported yesterday, E.US has no report date, Z.US has no rows and the last symbol is
    // empty. The 7s show that a failed search leaves both outputs alone.
    for (const wchar_t* symbol : {L"D.US", L"E.US", L"Z.US", L""}) {
        index = valid = 7;
        EXPECT_FALSE(FindNextEarningsPeriod(&earnings_, symbol, index, valid)) << CString(symbol).ToUtf8();
        EXPECT_EQ(index, 7);
        EXPECT_EQ(valid, 7);
    }
}

TEST_F(EODHDTableAccessTest, SymbolRecordHoldsTheLockOnlyWhileTheCallerOwnsANewRecord) {
    CVDBTableHistEODHDSymbols symbols(&db_.Owner());
    bool found = true;
    // With false as the third argument a missing symbol gives null and no lock stays held; with
    // true, below, it gives a new record that keeps the lock.
    EXPECT_EQ(LoadEODHDSymbolRecord(&symbols, L"AAPL.US", false, found), nullptr);
    EXPECT_FALSE(found);
    EXPECT_TRUE(LocksBalanced());
    {
        auto record = LoadEODHDSymbolRecord(&symbols, L"AAPL.US", true, found);
        ASSERT_NE(record, nullptr);
        EXPECT_FALSE(LocksBalanced());
        // The cast is unchecked and holds only while slot 1 of the symbols table is a field of
        // this type.
        static_cast<CVDBFieldValNewCString*>(record->Values().Slot(1))->SetIfDifferent(L"Apple Inc");
        EXPECT_TRUE(record->Store());
    }
    EXPECT_TRUE(LocksBalanced());
    auto stored = LoadEODHDSymbolRecord(&symbols, L"AAPL.US", false, found);
    ASSERT_TRUE(found && stored);
    EXPECT_EQ(stored->GetText(1), CString(L"Apple Inc"));
    stored.reset();
    EXPECT_TRUE(LocksBalanced());
}

TEST_F(EODHDTableAccessTest, MasterRecordKeepsATimeWithinAMillionthOfADay) {
    CVDBTableEODHDMaster master(&db_.Owner());
    {
        CVDBRecEODHDMaster record;
        record.SetTable(&master);
        // A missing key gives false but leaves the record ready for it: Save below inserts the
        // B_EARN row.
        EXPECT_FALSE(record.LoadByKey(L"B_EARN"));
        record.SetUpdateInfo(45000.5, 12);
        EXPECT_TRUE(record.Save());
    }
    CVDBRecEODHDMaster record;
    record.SetTable(&master);
    ASSERT_TRUE(record.LoadByKey(L"B_EARN"));
    EXPECT_EQ(record.GetLong(CVDBRecEODHDMaster::kSymbolCount), 12);
    // The difference is 0.0000005 day, half a millionth, and the count is the same, so nothing is
    // marked as changed.
    record.SetUpdateInfo(45000.5000005, 12);
    EXPECT_FALSE(record.HasChanges());
    record.SetUpdateInfo(45001.25, 13);
    EXPECT_TRUE(record.Save());
    record.UnlockTable();
    EXPECT_EQ(db_.Count("SELECT fld_Long_SymbolCount FROM EODHDMaster WHERE KeyCode = 'B_EARN'"), 13);
    EXPECT_EQ(db_.Count("SELECT COUNT(*) FROM EODHDMaster"), 1);
    EXPECT_TRUE(master.NotifyWindowOnce(true, true));
    EXPECT_FALSE(master.NotifyWindowOnce(true, false));
    EXPECT_TRUE(master.windowNotified);
}

}  // namespace
