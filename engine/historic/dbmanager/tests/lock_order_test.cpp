// The one lock order of a historic database: a symbol entry's lock first, the table lock within
// it, the symbol-info list's locks last. A store answers the stored symbol's kept requests only
// after it has let the table lock go, so a caller answering the same symbol meanwhile never waits
// for good; checking builds end the process when a lock is taken out of that order.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <thread>

#include "engine/database/database.h"
#include "engine/database/lock_holder.h"
#include "engine/database/lock_order.h"
#include "engine/historic/dbmanager/historicals_request.h"
#include "engine/historic/dbmanager/symbol_list_lock.h"
#include "engine/historic/dbmanager/tests/manager_fixture.h"

namespace jov::historic::test {
namespace {

using namespace std::chrono_literals;

constexpr std::int32_t kClose = 10000;
constexpr std::int32_t kFirstDay = 44000;

class LockOrderTest : public ListedManagerTest {
  protected:
    static std::unique_ptr<CRequestArray> CloseOf(std::int32_t day) { return Request(L"IBM", kClose, day); }
    static std::vector<double> Closes(int count, double offset) {
        std::vector<double> closes;
        for (int i = 0; i < count; ++i) closes.push_back(100 + i % 50 + offset);
        return closes;
    }
};

TEST_F(LockOrderTest, ALockTakenOutOfOrderEndsTheProcessInACheckingBuild) {
    if (!jov::database::ChecksLockOrder()) GTEST_SKIP() << "this build does not check the lock order";
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    CVDBDatabase database;
    OpenLocalDatabase(&database, CString(), 1);
    ASSERT_TRUE(database.IsOpen());
    CHistoricalsJOV2SymbolInfo entry(L"IBM", nullptr, 1001);
    // The right order passes.
    {
        std::lock_guard<CSymbolEntryLock> entryLock(entry.Lock());
        CVDBLockHolder table(database, CVDBLockHolder::kTable);
        table.Lock();
        std::lock_guard<CSymbolEntryLock> again(entry.Lock());  // its holder takes it again freely
        CSymbolListLock list;
        std::lock_guard<CSymbolListLock> listLock(list);
    }
    EXPECT_DEATH(
        {
            CVDBLockHolder table(database, CVDBLockHolder::kTable);
            table.Lock();
            std::lock_guard<CSymbolEntryLock> entryLock(entry.Lock());
        },
        "lock order violated: a symbol entry's lock taken while this thread holds a database table lock");
    CSymbolListLock list;
    EXPECT_DEATH(
        {
            std::lock_guard<CSymbolListLock> listLock(list);
            std::lock_guard<CSymbolEntryLock> entryLock(entry.Lock());
        },
        "lock order violated: a symbol entry's lock taken while this thread holds a symbol-info list lock");
    EXPECT_DEATH(
        {
            std::lock_guard<CSymbolListLock> listLock(list);
            CVDBLockHolder table(database, CVDBLockHolder::kTable);
            table.Lock();
        },
        "lock order violated: a database table lock taken while this thread holds a symbol-info list lock");
}

TEST_F(LockOrderTest, AStoreAnswersTheSymbolsKeptRequestsOnceItsTableLockIsGone) {
    auto first = CloseOf(kFirstDay + 2);
    list_->AddFromRequest(L'D', *first);
    list_->ProcessPending(false, true);
    ASSERT_TRUE(manager_->ApplyRetrieval(Bars(L"IBM", kFirstDay, {10.0, 11.0, 12.0})));
    // The kept answer was renewed by the store: the repeat reads it without a new answer pass.
    auto repeat = CloseOf(kFirstDay + 2);
    list_->AddFromRequest(L'D', *repeat);
    EXPECT_DOUBLE_EQ(repeat->GetRowNumber(1), 12.0);
}

// A caller answering the symbol from the database while the historic thread stores the same
// symbol again and again: with the two locks taken in opposite orders the two threads would wait
// for each other for good.
TEST_F(LockOrderTest, ACallerAnsweringTheSymbolWhileItIsStoredNeverWaitsForGood) {
    list_->AddFromRequest(L'D', *CloseOf(kFirstDay + 100));
    list_->ProcessPending(false, true);
    ASSERT_TRUE(manager_->ApplyRetrieval(Bars(L"IBM", kFirstDay, Closes(2000, 0))));
    std::atomic<bool> storing{true};
    auto caller = std::async(std::launch::async, [&] {
        int answered = 0;
        // Each a date not asked before, so that each registers new rows and is answered at once.
        for (std::int32_t i = 0; storing.load() && i < 2000; ++i) {
            list_->AddFromRequest(L'D', *CloseOf(kFirstDay + i));
            ++answered;
        }
        return answered;
    });
    auto store = std::async(std::launch::async, [&] {
        for (int round = 1; round <= 40; ++round)
            manager_->ApplyRetrieval(Bars(L"IBM", kFirstDay, Closes(2000, round)));
        storing.store(false);
    });
    // Threads that wait for each other cannot be ended: the process ends with the reason.
    if (store.wait_for(120s) != std::future_status::ready) {
        std::fprintf(stderr, "the store and the caller wait for each other\n");
        std::abort();
    }
    ASSERT_EQ(caller.wait_for(60s), std::future_status::ready);
    EXPECT_GT(caller.get(), 0);
    EXPECT_DOUBLE_EQ(AnswerNumber(*manager_, L"IBM", kClose, kFirstDay + 1999), 100 + 1999 % 50 + 40);
}

}  // namespace
}  // namespace jov::historic::test
