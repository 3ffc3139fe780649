// Writers and a grid reader on one database: every store and every cursor run takes the
// database's table lock, so the reader never sees a row between its two writes.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "engine/database/cursor.h"
#include "engine/database/tests/test_tables.h"

namespace {

using jov::database::test::AddBar;
using jov::database::test::TestBarRecord;
using jov::database::test::TestBarsTable;

TEST(ConcurrencyTest, TwoWritersAndACursorReaderSeeNoHalfWrittenRow) {
    CVDBDatabase owner;
    OpenLocalDatabase(&owner, CString(), 1);
    ASSERT_TRUE(owner.IsOpen());
    TestBarsTable::CreateIn(owner);
    constexpr int kRowsPerWriter = 150;
    std::atomic<int> failures{0};
    std::atomic<int> writersDone{0};

    auto writer = [&](std::int64_t symbolId, const wchar_t* symbol) {
        TestBarsTable bars(&owner);
        for (int day = 1; day <= kRowsPerWriter; ++day) {
            // A row is written in two steps (add, then its key): a half-written row has key 0.
            if (!AddBar(bars, symbol, symbolId, day, day)) ++failures;
            TestBarRecord record(&bars);
            record.LockTable();
            if (record.SelectByKey(symbol) && record.GoToItem(-1)) {
                record.LockTable();
                record.open.SetIfDifferent(record.close.GetDouble() + 0.5);
                record.close.SetIfDifferent(record.close.GetDouble() + 0.5);
                if (!record.StoreIfChanged()) ++failures;
            }
            record.UnlockTable();
        }
        ++writersDone;
    };

    std::atomic<int> halfWritten{0};
    std::atomic<int> reads{0};
    auto reader = [&] {
        TestBarsTable bars(&owner);
        CVDBCursor cursor(&bars, TestBarsTable::kSymbol);
        // Bounded: stops when both writers are done, or after 20,000 passes.
        for (int pass = 0; pass < 20000 && writersDone.load() < 2; ++pass) {
            cursor.LockTable();
            cursor.BuildSql(nullptr, nullptr, false);
            for (std::int32_t row = 1; cursor.SetCurrentRow(row); ++row) {
                if (cursor.GetLong(TestBarsTable::kDay) == 0) ++halfWritten;
                if (cursor.GetDouble(TestBarsTable::kOpen) != cursor.GetDouble(TestBarsTable::kClose))
                    ++halfWritten;
                ++reads;
            }
            cursor.UnlockTable();
        }
    };

    std::thread first(writer, 1000001, L"AAA");
    std::thread second(writer, 1000002, L"BBB");
    std::thread third(reader);
    first.join();
    second.join();
    third.join();
    EXPECT_EQ(failures.load(), 0);
    EXPECT_EQ(halfWritten.load(), 0);
    EXPECT_GT(reads.load(), 0);
    auto count = owner.RunSql(L"SELECT count(*) FROM Bars");
    ASSERT_NE(count, nullptr);
    EXPECT_EQ(count->Value(0, 0).AsInt64(), 2 * kRowsPerWriter);
}

// Threads share a database's table objects: a second thread's lock of the same table waits for
// the first's unlock, and its own unlock leaves the first's hold alone.
TEST(ConcurrencyTest, OneTableLockedFromTwoThreadsHoldsEachInTurn) {
    CVDBDatabase owner;
    OpenLocalDatabase(&owner, CString(), 1);
    ASSERT_TRUE(owner.IsOpen());
    TestBarsTable::CreateIn(owner);
    TestBarsTable bars(&owner);

    bars.Lock();
    std::atomic<bool> secondHolds{false};
    std::atomic<bool> firstReleased{false};
    std::atomic<bool> secondSawRelease{false};
    std::thread second([&] {
        bars.Lock();
        secondSawRelease = firstReleased.load();
        secondHolds = true;
        bars.Unlock();
    });
    // The second thread is kept out while the first holds the lock; an unlock from a thread
    // that holds nothing changes nothing.
    std::thread stray([&] { bars.Unlock(); });
    stray.join();
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_FALSE(secondHolds.load());
    firstReleased = true;
    bars.Unlock();
    second.join();
    EXPECT_TRUE(secondHolds.load());
    EXPECT_TRUE(secondSawRelease.load());
}

}  // namespace
