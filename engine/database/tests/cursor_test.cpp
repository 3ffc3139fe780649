#include "engine/database/cursor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/database/kit/kit_database.h"
#include "engine/database/log_date_time.h"
#include "engine/database/tests/test_tables.h"
#include "tests/support/cstring_print.h"

namespace {

using jov::database::test::AddBar;
using jov::database::test::TestBarsTable;

class CursorTest : public jov::database::test::BarsDatabaseTest {
  protected:
    static CGridColumnFilterInfo TextFilter(const wchar_t* text, std::int32_t mode) {
        CGridColumnFilterInfo filter;
        filter.text = text;
        filter.textMode = mode;
        filter.columnIndex = TestBarsTable::kSymbol;
        return filter;
    }
    static CGridColumnFilterInfo NumberFilter(std::int32_t kind, double number, std::int32_t mode,
                                              std::int32_t column) {
        CGridColumnFilterInfo filter;
        filter.kind = kind;
        filter.number = number;
        filter.numberMode = mode;
        filter.columnIndex = column;
        return filter;
    }
    std::string Symbols(CVDBCursor& cursor) {
        std::string symbols;
        for (std::int32_t row = 1; cursor.SetCurrentRow(row); ++row)
            symbols += CString(cursor.GetText(TestBarsTable::kSymbol)).ToUtf8() + ";";
        return symbols;
    }
};

TEST_F(CursorTest, StatementsJoinTheKeyAndFiltersWithAnd) {
    ASSERT_TRUE(AddBar(*bars_, L"O'Neil", 1000001, 45000, 12.0));
    ASSERT_TRUE(AddBar(*bars_, L"O'Neil", 1000001, 45001, 12.9));
    ASSERT_TRUE(AddBar(*bars_, L"Other", 1000002, 45000, 12.0));
    CVDBCursor cursor(bars_.get(), TestBarsTable::kSymbol);
    cursor.Open(nullptr, nullptr, false);
    EXPECT_EQ(cursor.GetStatement(), CString(L"select *,Bars.fld_Long_A,Bars.fld_Long_B from Bars"));
    EXPECT_EQ(cursor.GetRowCount(), 3);

    cursor.SetKey(L"O'Neil");
    CGridColumnFilterInfo text = TextFilter(L"o'", 0);
    CGridColumnFilterInfo whole =
        NumberFilter(CGridColumnFilterInfo::kWholeNumberFilter, 12.9, 0, TestBarsTable::kClose);
    CGridColumnFilterList filters{&text, &whole};
    cursor.Open(&filters, nullptr, false);
    EXPECT_EQ(cursor.GetStatement(),
              CString(L"select *,Bars.fld_Long_A,Bars.fld_Long_B from Bars WHERE fld_String_Symbol = ?1 AND "
                      L"lower(fld_String_Symbol) LIKE ?2 ESCAPE '\\' AND dClose = 12.000"));
    // The quote is matched literally, and 12.9 as a whole number compares with 12.
    EXPECT_EQ(cursor.GetRowCount(), 1);
    ASSERT_TRUE(cursor.SetCurrentRow(1));
    EXPECT_EQ(cursor.GetLong(TestBarsTable::kDay), 45000);

    // Filters alone, and filters that all give no term: no dangling keyword.
    CVDBCursor plain(bars_.get(), TestBarsTable::kSymbol);
    CGridColumnFilterInfo unknownMode = TextFilter(L"x", 9);
    CGridColumnFilterList empty{&unknownMode};
    plain.Open(&empty, nullptr, false);
    EXPECT_EQ(plain.GetStatement().Find(L"WHERE"), -1);
    EXPECT_EQ(plain.GetRowCount(), 3);
}

TEST_F(CursorTest, TextFiltersMatchLiterallyInAnyCase) {
    std::int32_t day = 45000;
    for (const wchar_t* symbol : {L"ABC", L"abcd", L"XABC", L"AB(", L"A%B", L"AXB"})
        ASSERT_TRUE(AddBar(*bars_, symbol, 1000001, day++, 1.0));
    struct Case {
        const wchar_t* text;
        std::int32_t mode;
        std::string expected;
    };
    const Case cases[] = {
        {L"abc", 0, "ABC;abcd;"}, {L"abc", 1, "ABC;XABC;abcd;"},
        {L"abc", 2, "ABC;"},      {L"AB(", 0, "AB(;"},
        {L"%", 1, "A%B;"},        {L"A_B", 1, ""},
    };
    for (const Case& c : cases) {
        CVDBCursor cursor(bars_.get(), TestBarsTable::kSymbol);
        CGridColumnFilterInfo filter = TextFilter(c.text, c.mode);
        CGridColumnFilterList filters{&filter};
        CGridColDBSortInfo bySymbol;
        bySymbol.cursorField = TestBarsTable::kSymbol;
        CGridColDBSortList sorts{&bySymbol};
        cursor.Open(&filters, &sorts, false);
        EXPECT_EQ(Symbols(cursor), c.expected) << CString(c.text).ToUtf8() << " mode " << c.mode;
    }
}

TEST_F(CursorTest, KeyRangeSelectsTheDaysOfOneSymbolAndSortsReplaceTheDefaultOrder) {
    const std::int32_t k = 5;
    for (std::int32_t day : {1, 2, 50000, 99998, 99999}) ASSERT_TRUE(AddBar(*bars_, L"S", k, day, day));
    ASSERT_TRUE(AddBar(*bars_, L"T", k + 1, 2, 1.0));
    CVDBCursor cursor(bars_.get(), TestBarsTable::kKey);
    cursor.SetKeyRange(k);
    EXPECT_EQ(cursor.GetKeyTerm(), CString(L" fldAB > 21474836481 AND fldAB < 21474936479"));
    CGridColDBSortInfo descending;
    descending.cursorField = TestBarsTable::kDay;
    descending.ascending = 0;
    CGridColDBSortList sorts{&descending};
    cursor.Open(nullptr, &sorts, false);
    EXPECT_EQ(cursor.GetStatement().Right(25), CString(L" order by fld_Long_B desc"));
    std::string days;
    for (std::int32_t row = 1; cursor.SetCurrentRow(row); ++row)
        days += std::to_string(cursor.GetLong(TestBarsTable::kDay)) + ";";
    EXPECT_EQ(days, "99998;50000;2;");
    cursor.SetKeyRange(0);
    EXPECT_TRUE(cursor.GetKeyTerm().IsEmpty());
}

TEST_F(CursorTest, ReadersCutLongTextsAndFailOutsideTheResult) {
    const CString longSymbol(L'Q', 400);
    ASSERT_TRUE(AddBar(*bars_, longSymbol, 1000001, 45000, 1.5));
    CVDBCursor cursor(bars_.get(), TestBarsTable::kSymbol);
    EXPECT_FALSE(cursor.SetCurrentRow(1));  // not run yet
    cursor.Open(nullptr, nullptr, false);
    ASSERT_TRUE(cursor.SetCurrentRow(1));
    EXPECT_EQ(std::wstring(cursor.GetText(TestBarsTable::kSymbol)).size(), 256u);
    EXPECT_DOUBLE_EQ(cursor.GetDouble(TestBarsTable::kClose), 1.5);
    EXPECT_EQ(std::wstring(cursor.GetTextByName(L"fld_Long_B")), L"45000");
    EXPECT_FALSE(cursor.SetCurrentRow(2));

    CVDBCursor empty(nullptr, 0);
    empty.SetKey(L"x");
    empty.Open(nullptr, nullptr, false);
    EXPECT_FALSE(empty.HasResult());
    EXPECT_EQ(empty.GetRowCount(), 0);
}

// The grids read texts as strings of their own: the same texts the shared buffer gives, cut at
// the same length and at a NUL, numbers in their text form, nothing for an unknown column.
TEST_F(CursorTest, TextStringsReadAsTheBufferedTexts) {
    ASSERT_TRUE(AddBar(*bars_, L"AAPL", 1, 45000, 1.5));
    ASSERT_TRUE(AddBar(*bars_, CString(L'Q', 400), 2, 45001, -2.25));
    ASSERT_TRUE(AddBar(*bars_, L"Z\u00fcrich", 3, 45002, 0));
    ASSERT_TRUE(AddBar(*bars_, L"NUL", 4, 45003, 7));
    owner_.Kit()->Execute(
        "UPDATE Bars SET fld_String_Symbol = 'AB' || char(0) || 'CD' WHERE fld_String_Symbol = 'NUL'");
    CVDBCursor cursor(bars_.get(), TestBarsTable::kSymbol);
    cursor.Open(nullptr, nullptr, false);
    ASSERT_EQ(cursor.GetRowCount(), 4);
    const std::int32_t columns[] = {TestBarsTable::kSymbol, TestBarsTable::kClose, TestBarsTable::kDay,
                                    TestBarsTable::kCount + 3};
    std::vector<std::wstring> symbols;
    for (std::int32_t row = 1; cursor.SetCurrentRow(row); ++row) {
        for (const std::int32_t column : columns) {
            const std::wstring buffered = cursor.GetText(column);
            EXPECT_EQ(cursor.GetTextString(column).str(), buffered) << "row " << row << " column " << column;
        }
        symbols.push_back(cursor.GetTextString(TestBarsTable::kSymbol).str());
    }
    std::sort(symbols.begin(), symbols.end());
    EXPECT_EQ(symbols, (std::vector<std::wstring>{L"AAPL", L"AB", std::wstring(256, L'Q'), L"Z\u00fcrich"}));
    ASSERT_TRUE(cursor.SetCurrentRow(1));
    EXPECT_TRUE(cursor.GetTextString(TestBarsTable::kCount + 3).IsEmpty());
}

TEST_F(CursorTest, LogDateTimeFiltersCompareSortableTexts) {
    owner_.Kit()->Execute("CREATE TABLE Log (LogDateTime TEXT DEFAULT '', Message TEXT DEFAULT '')");
    class LogTable : public CVDBTableBase {
      public:
        explicit LogTable(CVDBDatabase* owner) : CVDBTableBase(owner, L"Log") { CreateSchema(); }
        void CreateSchema() override {
            GetSchema().SetTable(L"Log", 2);
            GetSchema().AddField(0, L"LogDateTime", CVDBFieldNew::kText, 30, true, false);
            GetSchema().AddField(1, L"Message", CVDBFieldNew::kText, 200, false, false);
            BindSchema();
        }
    } log(&owner_);
    // 45000 is 2023-03-15 (OLE serial, hand-checked); a moment before, during and after that day.
    EXPECT_EQ(SortableLogDateTime(45000.5), "2023-03-15 12:00:00.000");
    for (double moment : {44999.99, 45000.0, 45000.75, 45001.0, 45400.0})
        owner_.Kit()->Execute("INSERT INTO Log VALUES ('" + SortableLogDateTime(moment) + "', '')");
    auto countWith = [&](std::int32_t mode) {
        CGridColumnFilterInfo filter = NumberFilter(CGridColumnFilterInfo::kNumberFilter, 45000.0, mode, 0);
        CGridColumnFilterList filters{&filter};
        CVDBCursor cursor(&log, 0);
        cursor.Open(&filters, nullptr, false);
        return cursor.GetRowCount();
    };
    EXPECT_EQ(countWith(CGridColumnFilterInfo::kEqual), 2);
    EXPECT_EQ(countWith(CGridColumnFilterInfo::kGreater), 2);
    EXPECT_EQ(countWith(CGridColumnFilterInfo::kLess), 1);
}

TEST_F(CursorTest, ConstituentsJoinTheirMarketAndFilterOnTheEndDate) {
    owner_.Kit()->Execute(
        "CREATE TABLE USConstituents (fld_Long_IndexAssetID INTEGER, fld_Long_ConstitAssetID INTEGER, "
        "fld_Long_StartDate INTEGER, fld_Long_EndDate INTEGER);"
        "CREATE TABLE US (fld_Long_AssetID INTEGER, fld_String_Symbol TEXT, fld_String_Name TEXT);"
        "INSERT INTO US VALUES (11, 'AAPL', 'Apple'), (12, 'XYZ', 'Gone');"
        "INSERT INTO USConstituents VALUES (1, 11, 40000, 99999), (1, 12, 40000, 41000)");
    class Index : public CVDBTableBase {
      public:
        explicit Index(CVDBDatabase* owner) : CVDBTableBase(owner, L"USConstituents") { CreateSchema(); }
        void CreateSchema() override {
            GetSchema().SetTable(L"USConstituents", 4);
            GetSchema().AddField(0, L"fld_Long_IndexAssetID", CVDBFieldNew::kLong, 0, true, false);
            GetSchema().AddField(1, L"fld_Long_ConstitAssetID", CVDBFieldNew::kLong, 0, true, false);
            GetSchema().AddField(2, L"fld_Long_StartDate", CVDBFieldNew::kLong, 0, false, false);
            GetSchema().AddField(3, L"fld_Long_EndDate", CVDBFieldNew::kLong, 0, false, false);
            BindSchema();
        }
    } index(&owner_);
    CVDBCursorConstituents cursor(&index);
    cursor.SetIndexAsset(1, false);
    cursor.Open(nullptr, nullptr, false);
    // Without an end-date filter only members still in the index today remain: none has left.
    EXPECT_EQ(cursor.GetRowCount(), 0);
    cursor.SetIndexAsset(1, true);
    cursor.Open(nullptr, nullptr, false);
    ASSERT_EQ(cursor.GetRowCount(), 1);
    cursor.SetCurrentRow(1);
    EXPECT_EQ(std::wstring(cursor.GetTextByName(L"fld_String_Name")), L"Apple");
    CGridColumnFilterInfo ended = NumberFilter(CGridColumnFilterInfo::kWholeNumberFilter, 41000, 0, 3);
    CGridColumnFilterList filters{&ended};
    cursor.SetIndexAsset(1, false);
    cursor.Open(&filters, nullptr, false);
    EXPECT_EQ(cursor.EndDateFilter(), 41000);
    ASSERT_EQ(cursor.GetRowCount(), 1);
    cursor.SetCurrentRow(1);
    EXPECT_EQ(std::wstring(cursor.GetTextByName(L"fld_String_Symbol")), L"XYZ");
}

}  // namespace
