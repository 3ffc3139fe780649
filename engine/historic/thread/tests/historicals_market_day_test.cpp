// The end of a Stockwatch source's market day, run on the test's thread with an owner that never
// started its pool: what the source keeps of its Symbols table afterwards.

#include <gtest/gtest.h>

#include <memory>

#include "engine/database/hist_symbol_index.h"
#include "engine/database/period_code.h"
#include "engine/database/rec_hist_symbol.h"
#include "engine/database/table_symbols.h"
#include "engine/historic/dbmanager/hist_db_manager.h"
#include "engine/historic/thread/msg_thread_base.h"
#include "engine/historic/thread/tests/unstarted_owner_fixture.h"

namespace {

using MarketDayTest = jov::historic::test::UnstartedOwnerTest;

// A row the source's own index did not give out (another writer of the same table) holds a
// higher id than any it gave: once the market day is done, the next symbol the source adds gets
// an id above that row's, never the same one.
TEST_F(MarketDayTest, TheDoneMarketDayKeepsTheTablesHighestSymbolId) {
    auto source = Source(L"3", 1007);
    CHistDBManager& database = source->GetDatabase();
    ASSERT_NE(database.FindSymbol(L"ABC", L'D', true), nullptr) << "the database opens";
    CHistSymbolIndex other;
    other.RaiseLastSymbolNumber(kFirstSymbolIdBase + 500);
    std::unique_ptr<CVDBRecHistSymbol> row = database.GetSymbolsTable()->GetSymbolRecord(L"XYZ", true, other);
    ASSERT_NE(row, nullptr);
    ASSERT_TRUE(row->StoreIfChanged());
    const std::int32_t rowsId = row->GetSymbolId();
    row.reset();
    ASSERT_LT(database.GetSymbolIndex()->GetLastSymbolNumber(), rowsId);

    CMsgThreadBase thread;  // never started: the job's thread is only released
    source->OnMarketDayDone(thread);
    EXPECT_EQ(database.GetSymbolIndex()->GetLastSymbolNumber(), rowsId);
    const std::unique_ptr<CVDBRecHistSymbol> next = database.FindSymbol(L"NEW", L'D', true);
    ASSERT_NE(next, nullptr);
    EXPECT_GT(next->GetSymbolId(), rowsId);
}

}  // namespace
