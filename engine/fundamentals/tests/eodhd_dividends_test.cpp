/*
 * Tests the merge of dividend lists into stored rows by date, and the answers by field id. The
 * fixture turns dates and amounts into JSON, parses it and stores the items through a record
 * selected on AAPL.US, so that parsing and storing are exercised together. The results are then
 * checked by SQL, where dates are day numbers.
 */
#include <gtest/gtest.h>

#include "engine/fundamentals/eodhd_list_store.h"
#include "engine/fundamentals/eodhd_readers.h"
#include "engine/fundamentals/rec_eodhd_dividends.h"
#include "engine/fundamentals/tests/eodhd_test_support.h"

namespace {

using jov::eodhd::test::EODHDDatabase;
using jov::eodhd::test::ParsedAnswer;

class EODHDDividendMergeTest : public ::testing::Test {
  protected:
    // Merges the dividends (date, amount) into the stored rows of AAPL.US.
    std::int32_t Merge(std::initializer_list<std::pair<const char*, double>> items, std::int32_t& lastDay) {
        std::string json = "[";
        // The text starts as a single bracket, so a size above 1 means an item is already there
        // and a comma is due.
        for (const auto& [date, amount] : items)
            json += std::string(json.size() > 1 ? "," : "") + R"({"date": ")" + date + R"(", "value": )" +
                    std::to_string(amount) + "}";
        // Declared before the list so that it outlives it: the items are built on pointers into
        // the parsed document.
        ParsedAnswer answer(json + "]");
        CEODHDList<CEODHDData_Dividends> list;
        for (auto& element : answer.document.GetArray())
            list.push_back(std::make_unique<CEODHDData_Dividends>(std::make_unique<CJsonItem>(&element)));
        CEODHDStoreScope scope(table_);
        CVDBRecEODHDDividends record;
        record.SetTable(&table_);
        record.SelectByKey(L"AAPL.US");
        return record.StoreEODHDList(EntryPointers(list), lastDay);
    }
    std::int64_t Rows() { return db_.Count("SELECT COUNT(*) FROM Dividends"); }
    // Takes the day number as text, as in 45422. The -1 stands for no row as well as for several,
    // so an accidental duplicate fails the comparison too.
    double AmountOf(const char* date) {
        auto cursor = db_.Owner().RunSql(CString(
            (std::string("SELECT fld_AmountAdjusted FROM Dividends WHERE fld_Date = ") + date).c_str()));
        return cursor && cursor->RowCount() == 1 ? cursor->Value(0, 0).AsDouble() : -1.0;
    }

    EODHDDatabase db_;
    CVDBTableEODHDDividends table_{&db_.Owner()};
};

TEST_F(EODHDDividendMergeTest, ItemsBeforeAStoredRowAreInsertedAndTheWalkReturnsToIt) {
    std::int32_t lastDay = 0;
    EXPECT_EQ(Merge({{"2024-05-10", 0.25}}, lastDay), 1);
    // One insert (February) and one update (May) make 2, while the table grows by a single row.
    EXPECT_EQ(Merge({{"2024-02-09", 0.24}, {"2024-05-10", 0.26}}, lastDay), 2);
    EXPECT_EQ(lastDay, 45422);
    EXPECT_EQ(Rows(), 2);
    EXPECT_DOUBLE_EQ(AmountOf("45422"), 0.26);
    EXPECT_DOUBLE_EQ(AmountOf("45331"), 0.24);
}

TEST_F(EODHDDividendMergeTest, StoredRowsBeforeTheItemArePassedAndRowsAfterTheListStay) {
    std::int32_t lastDay = 0;
    Merge({{"2023-11-10", 0.24}, {"2024-05-10", 0.25}, {"2024-08-12", 0.25}}, lastDay);
    // The counter is cumulative, so the difference isolates the second merge: two rows walked, one
    // changed.
    const int before = db_.TotalChanges();
    EXPECT_EQ(Merge({{"2024-05-10", 0.3}}, lastDay), 2);  // passes 2023, updates 2024-05
    EXPECT_EQ(db_.TotalChanges() - before, 1);
    EXPECT_EQ(Rows(), 3);
    EXPECT_DOUBLE_EQ(AmountOf("45422"), 0.3);
    EXPECT_EQ(Merge({}, lastDay), 0);
}

TEST_F(EODHDDividendMergeTest, FieldIdsAnswerTheirColumns) {
    std::int32_t lastDay = 0;
    Merge({{"2024-05-10", 0.25}}, lastDay);
    CVDBRecEODHDDividends record;
    record.SetTable(&table_);
    record.SelectByKey(L"AAPL.US");
    ASSERT_TRUE(record.GoToSelectionItem(0));
    CFieldAnswer date, adjusted, index;
    EXPECT_TRUE(record.GetValueByFieldId(70000, date));
    EXPECT_EQ(date.value, 45422);
    EXPECT_TRUE(record.GetValueByFieldId(70009, adjusted));
    EXPECT_DOUBLE_EQ(adjusted.value, 0.25);
    // An id without an answer here, told by status 3.
    EXPECT_FALSE(record.GetValueByFieldId(70007, index));
    EXPECT_EQ(index.status, 3);
}

}  // namespace
