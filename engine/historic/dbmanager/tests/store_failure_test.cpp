// A database that refuses a store (its disk full): the failure is told, nothing waits on a row
// that was never written, and once there is room again the symbols asked meanwhile are fetched.

#include <gtest/gtest.h>

#include <string>

#include "engine/core/status_log_map.h"
#include "engine/database/kit/kit_cursor.h"
#include "engine/database/kit/kit_database.h"
#include "engine/database/kit/kit_table.h"
#include "engine/database/table_symbols.h"
#include "engine/historic/dbmanager/tests/manager_fixture.h"

namespace jov::historic::test {
namespace {

constexpr std::int32_t kClose = 10000;
constexpr std::int32_t kMarch1st2024 = 45352;
constexpr int kSymbols = 200;

class StoreFailureTest : public ListedManagerTest {
  protected:
    jov::database::kit::KitDatabase& Database() {
        manager_->Open();
        return manager_->GetSymbolsTable()->GetKitTable()->Database();
    }
    // The file may grow by no page: every store that needs one fails as on a full disk.
    void FillTheDisk() {
        auto pages = Database().Select("PRAGMA page_count");
        Database().Execute("PRAGMA max_page_count = " + std::to_string(pages.Value(0, 0).AsInt64()));
    }
    void MakeRoom() { Database().Execute("PRAGMA max_page_count = 1073741823"); }
    void AskAll() {
        for (int i = 0; i < kSymbols; ++i)
            list_->AddFromRequest(L'D', *Request(SymbolNumber(i), kClose, kMarch1st2024));
        list_->ProcessPending(false, true);
    }
    int HandOutAll() { return ManagerTest::HandOutAll(*manager_); }
};

TEST_F(StoreFailureTest, SymbolsAskedWhileTheDiskIsFullAreFetchedOnceThereIsRoom) {
    GetStatusLog(kMainStatusLog)->Clear();
    FillTheDisk();
    AskAll();
    const int fitted = HandOutAll();
    ASSERT_LT(fitted, kSymbols) << "the full file refused no row";
    EXPECT_EQ(Occurrences(LogOf(1001), L"Not Added, the database could not store it"), kSymbols - fitted)
        << LogOf(1001).ToUtf8();
    // One line names the folder whose disk is full, however many writes it refused.
    EXPECT_EQ(
        Occurrences(LogOf(kMainStatusLog), L"Database: the disk is full: nothing more can be stored in"), 1)
        << LogOf(kMainStatusLog).ToUtf8();
    EXPECT_EQ(Occurrences(LogOf(kMainStatusLog), L"database or disk is full"), 0)
        << LogOf(kMainStatusLog).ToUtf8();
    const std::int32_t refused = kSymbols - 1;
    EXPECT_FALSE(manager_->GetSymbolIndex()->Contains(SymbolNumber(refused)));
    auto request = Request(SymbolNumber(refused), kClose, kMarch1st2024);
    list_->AddFromRequest(L'D', *request);
    EXPECT_EQ(request->GetCellInt(1, 1), 7) << "no value while the symbol cannot be added";
    list_->ProcessPending(false, true);
    EXPECT_EQ(Occurrences(LogOf(1001), L"Not Added"), kSymbols - fitted)
        << "each refused symbol is told once";

    MakeRoom();
    AskAll();
    EXPECT_EQ(HandOutAll(), kSymbols - fitted) << "every symbol refused is asked once there is room";
}

// A stored symbol asked for older bars while the database refuses every write: the flag that
// would fetch them is not stored, and once writes are taken again the next request stores it.
TEST_F(StoreFailureTest, AFlagTheDatabaseRefusedIsStoredAtTheNextRequest) {
    list_->AddFromRequest(L'D', *Request(L"IBM", kClose, kMarch1st2024));
    list_->ProcessPending(false, true);
    ASSERT_EQ(HandOutAll(), 1);
    ASSERT_TRUE(manager_->ApplyRetrieval(Bars(L"IBM", kMarch1st2024 - 2, {101.5, 102.5, 103.25})));
    Database().Execute("PRAGMA query_only = 1");
    auto older = [&] {
        list_->AddFromRequest(L'D', *Request(L"IBM", kClose, kMarch1st2024 - 100));
        list_->ProcessPending(false, true);
    };
    older();
    EXPECT_EQ(HandOutAll(), 0) << "nothing stored, nothing to hand out";
    Database().Execute("PRAGMA query_only = 0");
    older();
    EXPECT_EQ(HandOutAll(), 1) << "the older bars are fetched once the flag could be stored";
}

}  // namespace
}  // namespace jov::historic::test
