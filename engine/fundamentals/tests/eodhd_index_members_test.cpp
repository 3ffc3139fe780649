/*
 * Stores the members of an index from a recorded fundamentals answer, then checks the rows and the
 * query functions that read them. Both tests begin with the fixture's Store, which parses the text
 * and writes the current and the historic table of one database. The first test stores an edited
 * answer on top and counts the changes to show that only differences are written. The second asks
 * by field id and compares status, number and text together.
 */
#include "engine/fundamentals/eodhd_index_members.h"

#include <gtest/gtest.h>

#include "engine/fundamentals/tests/eodhd_test_support.h"
#include "tests/support/cstring_print.h"

namespace {

using jov::eodhd::test::EODHDDatabase;
using jov::eodhd::test::ParsedAnswer;
using jov::eodhd::test::ReadFixture;

const CString kIndex = L"GSPC.INDX";

class EODHDIndexMembersTest : public ::testing::Test {
  protected:
    // Document is built on a raw pointer taken from root, so answer and root are declared first
    // and live until both tables are written.
    void Store(const std::string& text) {
        ParsedAnswer answer(text);
        auto root = answer.Root();
        CEODHDData_Fundamentals document(root.get());
        StoreComponents(document, kIndex, &current_);
        StoreHistoricComponents(document, kIndex, &historic_);
    }
    // Anything but exactly one row gives "?", so a missing or doubled row fails the comparison and
    // cannot pass for an empty text.
    std::string Text(const std::string& sql) {
        auto cursor = db_.Owner().RunSql(CString(sql.c_str()));
        return cursor && cursor->RowCount() == 1 ? cursor->Value(0, 0).AsText() : std::string("?");
    }

    // Declared before the tables, which take a pointer to its owner when they are built and are
    // destroyed before it.
    EODHDDatabase db_;
    CVDBTableEODHDConstituents current_{&db_.Owner()};
    CVDBTableEODHDConstituentsHistoric historic_{&db_.Owner()};
};

TEST_F(EODHDIndexMembersTest, StoresMembersAndUpdatesOnlyWhatChanged) {
    std::string text = ReadFixture("fundamentals_index.json");
    Store(text);
    EXPECT_EQ(db_.Count("SELECT COUNT(*) FROM Constituents WHERE IndexSymbol = 'GSPC.INDX'"), 3);
    EXPECT_EQ(Text("SELECT Sector FROM Constituents WHERE Symbol = 'AMZN.US'"), "Consumer Cyclical");
    EXPECT_EQ(
        db_.Count("SELECT COUNT(*) FROM Constituents_Historic WHERE Symbol = 'MSFT.US' AND StartDate = 34486 "
                  "AND EndDate = 0 AND IsActiveNow = 1 AND IsDelisted = 0"),
        1);
    EXPECT_EQ(db_.Count("SELECT IsDelisted FROM Constituents_Historic WHERE Symbol = 'ENRNQ.US'"), 1);

    // Again with one name changed and one member replaced by a new one.
    text.replace(text.find("Amazon.com Inc"), 14, "Amazon.com Ltd");
    // Both edits touch the first occurrence only and swap 14 characters for 14. If the fixture
    // lost one of the texts, find would give npos and replace would throw.
    text.replace(text.find("\"Code\": \"AAPL\""), 14, "\"Code\": \"NVDA\"");
    // Taken after the first store, so the difference covers the second one alone, for both tables
    // together. A historic row rewritten without need would raise it above 2.
    const int before = db_.TotalChanges();
    Store(text);
    EXPECT_EQ(db_.TotalChanges() - before, 2);                     // the one update and the one insert
    EXPECT_EQ(db_.Count("SELECT COUNT(*) FROM Constituents"), 4);  // AAPL stays
    EXPECT_EQ(Text("SELECT Name FROM Constituents WHERE Symbol = 'AMZN.US'"), "Amazon.com Ltd");
    EXPECT_EQ(Text("SELECT Industry FROM Constituents WHERE Symbol = 'AMZN.US'"), "Internet Retail");
}

TEST_F(EODHDIndexMembersTest, QueriesCountPositionAndMembership) {
    Store(ReadFixture("fundamentals_index.json"));
    struct Case {
        std::int32_t fieldId, position;
        const wchar_t* member;
        std::int32_t result;
        double number;
        const wchar_t* text;
    };
    // Positions count from 1 over the three members, so 0 and 4 both give status 3. A symbol that
    // is no member gives status 3 as well, not a plain 0.
    const Case cases[] = {{10140, 0, L"", 0, 3, L""},        {10145, 1, L"", 0, 0, L"AAPL.US"},
                          {10145, 3, L"", 0, 0, L"MSFT.US"}, {10145, 0, L"", 3, 0, L""},
                          {10145, 4, L"", 3, 0, L""},        {10153, 0, L"MSFT.US", 0, 1, L""},
                          {10153, 0, L"IBM.US", 3, 0, L""}};
    for (const Case& c : cases) {
        // Starts at -1 so that an expected 0 proves the query wrote the number, also when it
        // fails.
        double number = -1;
        CString text;
        EXPECT_EQ(QueryIndexConstituents(&current_, c.member, kIndex, c.fieldId, c.position, number, text),
                  c.result)
            << c.fieldId << " " << c.position;
        EXPECT_EQ(number, c.number) << c.fieldId << " " << c.position;
        EXPECT_EQ(text, CString(c.text)) << c.fieldId << " " << c.position;
    }
    double number = 0;
    CString text;
    // An index without rows is a valid count of 0 with status 0, unlike a position out of range.
    EXPECT_EQ(QueryIndexConstituents(&current_, L"", L"NONE.INDX", 10140, 0, number, text), 0);
    EXPECT_EQ(number, 0);
    // The same table asked from the member's side: 10148 counts its indexes and 10149 names the
    // one at a position, again counted from 1.
    EXPECT_EQ(QueryMemberOfIndex(&current_, L"MSFT.US", 10148, 0, number, text), 0);
    EXPECT_EQ(number, 1);
    EXPECT_EQ(QueryMemberOfIndex(&current_, L"MSFT.US", 10149, 1, number, text), 0);
    EXPECT_EQ(text, kIndex);
}

}  // namespace
