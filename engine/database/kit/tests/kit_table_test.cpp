#include "engine/database/kit/kit_table.h"

#include <gtest/gtest.h>

#include <optional>

#include "engine/database/kit/kit_error.h"
#include "engine/database/kit/method_expression.h"
#include "engine/database/kit/regexp_function.h"

namespace {

using namespace jov::database::kit;

class KitTableTest : public ::testing::Test {
  protected:
    void SetUp() override {
        sqlite3* handle = nullptr;
        ASSERT_EQ(sqlite3_open(":memory:", &handle), SQLITE_OK);
        database_ = std::make_unique<KitDatabase>(handle);
        database_->Execute(
            "CREATE TABLE t (fldAB INTEGER, name TEXT DEFAULT '', fld_Long_B INTEGER GENERATED ALWAYS AS (" +
            TranslateMethodExpression("BIT_AND(fldAB, x'FFFFFFFF')") + ") VIRTUAL)");
        table_ = std::make_unique<KitTable>(*database_, "t");
    }

    RecId Add(std::int64_t key, const std::string& name) {
        table_->SetBlank();
        table_->PutValue("fldAB", KitValue(key));
        table_->PutValue("name", KitValue(name));
        return table_->AddRecord();
    }

    std::unique_ptr<KitDatabase> database_;
    std::unique_ptr<KitTable> table_;
};

TEST_F(KitTableTest, RangesAnswerInValueOrderAndRestrictKeepsTheOrderFound) {
    const std::int64_t high = std::int64_t{7} << 32;
    const RecId late = Add(high + 45200, "C");
    const RecId early = Add(high + 45000, "A");
    Add(high, "prefix itself");
    Add((std::int64_t{8} << 32) + 1, "next symbol");
    const RecIdSet days =
        table_->FindRange("fldAB", KitRange{KitBound{KitValue(high + 1)}, KitBound{KitValue(high + 99999)}});
    EXPECT_EQ(days, (RecIdSet{early, late}));
    // The generated column reads the low 32 bits as a number, not a blob comparison.
    EXPECT_EQ(table_->FindValue("fld_Long_B", KitValue(45200)), RecIdSet{late});
    EXPECT_EQ(Restrict(RecIdSet{late, early, 99}, RecIdSet{early, late}), (RecIdSet{late, early}));
    EXPECT_EQ(table_->Sort(RecIdSet{early, late}, {KitSortItem{"fldAB", false}}), (RecIdSet{late, early}));
}

TEST_F(KitTableTest, UpdateWritesTheBufferIntoTheCurrentRowOnly) {
    const RecId first = Add(1, "one");
    const RecId second = Add(2, "two");
    ASSERT_TRUE(table_->SetCurrentRecId(first));
    table_->PutValue("name", KitValue("uno"));
    table_->UpdateRecord();
    EXPECT_EQ(table_->CurrentValue("name").AsText(), "uno");
    EXPECT_EQ(table_->ValueOf(second, "name").AsText(), "two");
    EXPECT_FALSE(table_->SetCurrentRecId(12345));
    EXPECT_EQ(table_->CurrentRecId(), 0);
}

// Rows written one after another with other column lists each keep only their own values; the
// key search of a range of another column answers in that column's order.
TEST_F(KitTableTest, RowsOfChangingColumnListsAndKeyedRanges) {
    const RecId full = Add(45200, "A");
    table_->SetBlank();
    table_->AppendValue("name", KitValue("A"));
    const RecId nameOnly = table_->AddRecord();
    table_->SetBlank();
    table_->AppendValue("fldAB", KitValue(45000));
    table_->AppendValue("name", KitValue("A"));
    table_->PutValue("fldAB", KitValue(45100));  // replaces the value the row holds
    const RecId replaced = table_->AddRecord();
    Add(45050, "B");
    EXPECT_EQ(table_->ValueOf(full, "fldAB").AsInt64(), 45200);
    EXPECT_TRUE(table_->ValueOf(nameOnly, "fldAB").IsNull());
    EXPECT_EQ(table_->ValueOf(replaced, "fldAB").AsInt64(), 45100);
    const KitRange days{KitBound{KitValue(45000)}, KitBound{KitValue(45300)}};
    EXPECT_EQ(table_->FindRangeOfValue("name", KitValue("A"), "fldAB", days), (RecIdSet{replaced, full}));
    EXPECT_EQ(table_->FindRangeOfValue("name", KitValue("C"), "fldAB", days), RecIdSet{});
}

// A range with a bound and an open range alike leave out rows without a value.
TEST_F(KitTableTest, RangesLeaveOutRowsWithoutAValue) {
    const RecId low = Add(10, "low");
    const RecId high = Add(20, "high");
    table_->SetBlank();
    table_->AppendValue("name", KitValue("no key"));
    table_->AddRecord();
    const struct {
        std::optional<KitBound> low;
        std::optional<KitBound> high;
        RecIdSet expected;
    } cases[] = {
        {std::nullopt, std::nullopt, {low, high}},
        {KitBound{KitValue(15)}, std::nullopt, {high}},
        {std::nullopt, KitBound{KitValue(15)}, {low}},
        {KitBound{KitValue(10), false}, KitBound{KitValue(20)}, {high}},
        {KitBound{KitValue()}, std::nullopt, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected.size());
        EXPECT_EQ(table_->FindRange("fldAB", KitRange{c.low, c.high}), c.expected);
    }
}

// A row made current and read in one statement answers as a row made current and read later,
// by name and by position; a missing row leaves nothing current.
TEST_F(KitTableTest, LoadRecIdReadsTheRowItMakesCurrent) {
    const RecId first = Add((std::int64_t{3} << 32) + 45000, "one");
    const RecId second = Add(2, "two");
    ASSERT_TRUE(table_->LoadRecId(first));
    EXPECT_EQ(table_->CurrentRecId(), first);
    EXPECT_EQ(table_->CurrentValue("name").AsText(), "one");
    EXPECT_EQ(table_->CurrentValue("fld_Long_B").AsInt64(), 45000);
    const std::int32_t name = table_->CurrentPositionOf("name");
    ASSERT_GE(name, 0);
    EXPECT_EQ(table_->CurrentPositionOf("no such column"), -1);
    EXPECT_TRUE(table_->CurrentValueAt(-1).IsNull());
    EXPECT_TRUE(table_->CurrentValueAt(99).IsNull());
    // A write to the row is read again.
    table_->PutValue("name", KitValue("uno"));
    table_->UpdateRecord();
    EXPECT_EQ(table_->CurrentValueAt(name).AsText(), "uno");
    ASSERT_TRUE(table_->LoadRecId(second));
    EXPECT_EQ(table_->CurrentValueAt(name).AsText(), "two");
    EXPECT_FALSE(table_->LoadRecId(12345));
    EXPECT_EQ(table_->CurrentRecId(), 0);
    EXPECT_TRUE(table_->CurrentValue("name").IsNull());
}

// Positions belong to the table's shape: a column added later moves the version on.
TEST_F(KitTableTest, ShapeVersionFollowsTheColumns) {
    const RecId row = Add(1, "one");
    ASSERT_TRUE(table_->LoadRecId(row));
    const std::uint64_t before = table_->ShapeVersion();
    EXPECT_EQ(table_->CurrentPositionOf("extra"), -1);
    ASSERT_TRUE(table_->LoadRecId(row));
    EXPECT_EQ(table_->ShapeVersion(), before);
    database_->Execute("ALTER TABLE t ADD COLUMN extra INTEGER DEFAULT 7");
    ASSERT_TRUE(table_->LoadRecId(row));
    EXPECT_NE(table_->ShapeVersion(), before);
    EXPECT_EQ(table_->CurrentValueAt(table_->CurrentPositionOf("extra")).AsInt64(), 7);
}

TEST_F(KitTableTest, RegexpMatchesLimitsAndQuotesLiterals) {
    Add(1, "AXB");
    Add(2, "AB(");
    Add(3, "xyz");
    EXPECT_EQ(table_->FindRegEx("name", "(?i)^A.B").size(), 1u);
    EXPECT_FALSE(IsValidPattern("(?i)^AB("));
    EXPECT_EQ(table_->FindRegEx("name", "(?i)^" + LiteralPattern("AB(")), RecIdSet{2});
    // A catastrophic pattern hits the match limit and counts as no match instead of hanging.
    Add(4, std::string(40, 'a') + "!");
    EXPECT_TRUE(table_->FindRegEx("name", "^(a+)+$").empty());
    EXPECT_THROW(table_->FindRegEx("name", "(unclosed"), KitError);
}

TEST_F(KitTableTest, JournalSwitchIsATransaction) {
    database_->SetJournaled(false);
    EXPECT_TRUE(database_->InTransaction());
    Add(1, "kept");
    database_->SetJournaled(true);
    EXPECT_FALSE(database_->InTransaction());
    EXPECT_EQ(table_->RecordCount(), 1);
    table_->DeleteRecords(table_->SelectAll());
    EXPECT_EQ(table_->RecordCount(), 0);
}

TEST(MethodExpressionTest, TranslatesKitFunctions) {
    EXPECT_EQ(TranslateMethodExpression("BIT_AND(fldAB, x'FFFFFFFF')"), "(fldAB & 4294967295)");
    EXPECT_EQ(TranslateMethodExpression("fldAB >> 32"), "fldAB >> 32");
    EXPECT_EQ(TranslateMethodExpression("IF(dHigh > 0,IF(dLow > 0,1,0),0)"),
              "iif(dHigh > 0,iif(dLow > 0,1,0),0)");
}

}  // namespace

namespace {

TEST(KitDatabaseTest, StatementsAreReusedAndTheCacheIsBounded) {
    sqlite3* handle = nullptr;
    ASSERT_EQ(sqlite3_open(":memory:", &handle), SQLITE_OK);
    jov::database::kit::KitDatabase database(handle);
    sqlite3_stmt* first = nullptr;
    {
        auto statement = database.Prepare("SELECT 1");
        first = sqlite3_next_stmt(handle, nullptr);
    }
    {
        auto again = database.Prepare("SELECT 1");
        EXPECT_EQ(sqlite3_next_stmt(handle, nullptr), first);  // the same prepared statement
    }
    for (size_t i = 0; i < jov::database::kit::kMaxCachedStatementTexts + 50; ++i)
        database.Select("SELECT " + std::to_string(i + 2));
    int prepared = 0;
    for (sqlite3_stmt* s = sqlite3_next_stmt(handle, nullptr); s; s = sqlite3_next_stmt(handle, s))
        ++prepared;
    EXPECT_EQ(prepared, static_cast<int>(jov::database::kit::kMaxCachedStatementTexts));
}

}  // namespace
