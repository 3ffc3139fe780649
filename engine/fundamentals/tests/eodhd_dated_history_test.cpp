// Short interest and market-cap histories: a provider's list appended row by row, and the
// answers of a stored row by field id.
#include <gtest/gtest.h>

#include "engine/database/kit/kit_cursor.h"
#include "engine/fundamentals/eodhd_readers.h"
#include "engine/fundamentals/eodhd_table_access.h"
#include "engine/fundamentals/tests/eodhd_test_support.h"

namespace {

using jov::eodhd::test::EODHDDatabase;

// Keeps the points in the order given, without sorting them or dropping equal dates.
CEODHDList<CEODHDData_MarketCap> MarketCaps(std::initializer_list<std::pair<std::int32_t, double>> points) {
    CEODHDList<CEODHDData_MarketCap> list;
    for (const auto& [day, value] : points) {
        auto item = std::make_unique<CEODHDData_MarketCap>();
        item->date = day;
        item->value = value;
        list.push_back(std::move(item));
    }
    return list;
}

TEST(EODHDDatedHistoryTest, MarketCapPointsBecomeOneRowEachEvenOnOneDate) {
    EODHDDatabase db;
    CVDBTableMarketCap table(&db.Owner());
    // Starts as true so that the check below proves the loader set it.
    bool found = true;
    auto record = LoadMarketCapRecord(&table, L"AAPL.US", found);
    EXPECT_FALSE(found);
    std::int32_t last = -1;
    EXPECT_EQ(record->AppendEODHD(MarketCaps({{45300, 2.9e12}, {45307, 2.95e12}, {45314, 3.0e12}}), last), 3);
    // The day of the last point appended, not a count.
    EXPECT_EQ(last, 45314);
    EXPECT_EQ(db.Count("SELECT COUNT(*) FROM MarketCap WHERE fldSymbolKey = 'AAPL.US'"), 3);
    EXPECT_EQ(db.Count("SELECT MarketCap FROM MarketCap WHERE fld_L_dDate = 45307"), 2950000000000);

    auto other = LoadMarketCapRecord(&table, L"MSFT.US", found);
    // Two identical points on one day still make two rows: the append does not merge by date.
    EXPECT_EQ(other->AppendEODHD(MarketCaps({{45320, 3.1e12}, {45320, 3.1e12}}), last), 2);
    EXPECT_EQ(last, 45320);
    EXPECT_EQ(db.Count("SELECT COUNT(*) FROM MarketCap WHERE fldSymbolKey = 'MSFT.US'"), 2);
    EXPECT_EQ(other->AppendEODHD({}, last), 0);
    // An empty list sets the day to 0 instead of leaving the 45320 of the call before.
    EXPECT_EQ(last, 0);
}

TEST(EODHDDatedHistoryTest, StoredRowsAnswerTheirFieldIds) {
    EODHDDatabase db;
    CVDBTableShortInterest table(&db.Owner());
    bool found = false;
    auto record = LoadEODHDShortInterestRecord(&table, L"AAPL.US", found);
    CEODHDList<CEODHDData_ShortInterest> list;
    list.push_back(
        std::make_unique<CEODHDData_ShortInterest>(CEODHDData_ShortInterest{L"", 1.2e8, 6.0e7, 45350}));
    std::int32_t last = 0;
    ASSERT_EQ(record->AppendEODHD(list, last), 1);

    // A second record loads the row from the table, so the answers below come from what was stored
    // and not from the list.
    auto stored = LoadEODHDShortInterestRecord(&table, L"AAPL.US", found);
    ASSERT_TRUE(found);
    stored->GoToSelectionItem(0);
    const std::pair<std::int32_t, double> cases[] = {{70150, 45350}, {70151, 1.2e8}, {70152, 6.0e7}};
    for (const auto& [id, value] : cases) {
        // A fresh cell for each id, because the return value tells whether the answer changed; a
        // cell already holding the same value would give false.
        CFieldAnswer cell;
        EXPECT_TRUE(stored->GetValueByFieldId(id, cell)) << id;
        EXPECT_EQ(cell.status, 0) << id;
        EXPECT_EQ(cell.value, value) << id;
    }
    CFieldAnswer other;
    // An id this record does not serve gives status 3.
    EXPECT_FALSE(stored->GetValueByFieldId(70160, other));
    EXPECT_EQ(other.status, 3);

    // A market cap that moved by less than 1e-6 is no change to the answer.
    CVDBRecMarketCap cap;
    // The value is loaded straight into the slot, so this part needs no table.
    cap.Values().Slot(CVDBRecMarketCap::kMarketCap)->LoadDouble(2.5e12);
    // Shared by both reads on purpose: the second is compared with what the first left in it, and
    // the old value has to remain.
    CFieldAnswer cell;
    EXPECT_TRUE(cap.GetValueByFieldId(70161, cell));
    cap.Values().Slot(CVDBRecMarketCap::kMarketCap)->LoadDouble(2.5e12 + 5e-7);
    EXPECT_FALSE(cap.GetValueByFieldId(70161, cell));
    EXPECT_EQ(cell.value, 2.5e12);
}

}  // namespace
