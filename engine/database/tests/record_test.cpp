#include "engine/database/rec_base.h"

#include <gtest/gtest.h>

#include <set>

#include "common/client/request_array.h"
#include "engine/database/field_answer.h"
#include "engine/database/kit/kit_cursor.h"
#include "engine/database/selection.h"
#include "engine/database/tests/test_tables.h"

namespace {

using jov::database::kit::KitValue;
using jov::database::test::AddBar;
using jov::database::test::TestBarRecord;
using jov::database::test::TestBarsTable;

constexpr std::int64_t kSymbolId = 1000001;

class RecordTest : public jov::database::test::BarsDatabaseTest {
  protected:
    int TotalChanges() const { return sqlite3_total_changes(owner_.Kit()->Handle()); }
};

TEST_F(RecordTest, NewRecordWritesEveryValueAndAnUnchangedStoreWritesNone) {
    // Defaults other than zero show whether a zero was really written.
    owner_.Kit()->Execute(
        "CREATE TABLE Probe (fld_String_Symbol TEXT DEFAULT 'x', fld_Bool_X INTEGER DEFAULT 1, "
        "dClose REAL DEFAULT 5, dOpen REAL DEFAULT 5, fldAB INTEGER, fld_Long_A INTEGER, "
        "fld_Long_B INTEGER)");
    class Probe : public CVDBTableBase {
      public:
        explicit Probe(CVDBDatabase* owner) : CVDBTableBase(owner, L"Probe") { CreateSchema(); }
        void CreateSchema() override {
            TestBarsTable declaration(nullptr);
            GetSchema().SetTable(L"Probe", TestBarsTable::kCount);
            for (const auto& column : declaration.GetSchema().Columns())
                GetSchema().AddField(column->columnIndex, column->name, column->type, column->length, false,
                                     false);
            BindSchema();
        }
    } probeTable(&owner_);
    TestBarRecord record(&probeTable);
    record.Values().SetKeyText(L"");
    ASSERT_TRUE(record.Store());
    EXPECT_FALSE(record.Values().IsNewRecord());
    auto row = owner_.RunSql(L"SELECT fld_String_Symbol, fld_Bool_X, dClose, dOpen FROM Probe");
    ASSERT_NE(row, nullptr);
    ASSERT_EQ(row->RowCount(), 1);
    EXPECT_EQ(row->Value(0, 0).AsText(), "");
    EXPECT_EQ(row->Value(0, 1).AsInt64(), 0);
    EXPECT_EQ(row->Value(0, 2).AsDouble(), 0.0);
    EXPECT_EQ(row->Value(0, 3).AsDouble(), 0.0);

    const int before = TotalChanges();
    ASSERT_TRUE(record.Store());
    EXPECT_EQ(TotalChanges(), before);
    record.close.SetIfDifferent(12.5);
    ASSERT_TRUE(record.StoreIfChanged());
    EXPECT_EQ(TotalChanges(), before + 1);
    EXPECT_FALSE(record.Values().IsAnyChanged());
}

TEST_F(RecordTest, FailedAddKeepsTheRecordNewAndOverwritesNothing) {
    ASSERT_TRUE(AddBar(*bars_, L"IBM", kSymbolId, 45000, 10.0));
    // Two new rows with the same unique key: the second add must fail.
    TestBarRecord first(bars_.get());
    first.Values().SetKeyText(L"AAA");
    ASSERT_TRUE(first.Store());
    TestBarRecord second(bars_.get());
    second.Values().SetKeyText(L"BBB");
    second.close.SetIfDifferent(99.0);
    EXPECT_FALSE(second.Store());
    EXPECT_TRUE(second.Values().IsNewRecord());
    EXPECT_TRUE(second.close.IsChanged());
    EXPECT_EQ(second.GetRecId(), 0);
    // Nothing else changed: the next store still tries to add.
    EXPECT_FALSE(second.StoreIfChanged());
    auto rows = owner_.RunSql(L"SELECT fld_String_Symbol, dClose FROM Bars ORDER BY rowid");
    ASSERT_NE(rows, nullptr);
    ASSERT_EQ(rows->RowCount(), 2);
    EXPECT_EQ(rows->Value(0, 0).AsText(), "IBM");
    EXPECT_EQ(rows->Value(0, 1).AsDouble(), 10.0);
    EXPECT_EQ(rows->Value(1, 0).AsText(), "AAA");
}

TEST_F(RecordTest, UndeclaredColumnFailsTheCallInsteadOfEndingTheEngine) {
    CVDBFieldValNewDouble stray;
    // A record with more columns than the table declares.
    CVDBRecBase wide(TestBarsTable::kCount + 2);
    wide.SetTable(bars_.get());
    wide.Values().RegisterValue(&wide.Values().KeyText(), TestBarsTable::kSymbol);
    wide.Values().RegisterValue(&stray, TestBarsTable::kCount + 1);
    wide.Values().SetValueKeyed(true);
    wide.Values().SetKeyText(L"ZZZ");
    EXPECT_NO_THROW(EXPECT_FALSE(wide.Store()));
    EXPECT_TRUE(wide.Values().IsNewRecord());
}

TEST_F(RecordTest, SelectionDateOperationsFollowTheDaysOfTheRows) {
    for (std::int32_t day : {45000, 45100, 45200})
        ASSERT_TRUE(AddBar(*bars_, L"IBM", kSymbolId, day, day / 1000.0));
    ASSERT_TRUE(AddBar(*bars_, L"MSFT", kSymbolId + 1, 45050, 1.0));
    TestBarRecord record(bars_.get());
    ASSERT_TRUE(record.SelectByKey(L"IBM"));
    CVDBSelection& selection = *record.GetSelection();
    ASSERT_EQ(selection.Count(), 3);
    struct IndexCase {
        std::int32_t day, index;
    };
    for (const IndexCase& c : {IndexCase{44990, -3}, {45050, -2}, {45200, -1}, {45201, 0}}) {
        std::int32_t index = 99;
        EXPECT_TRUE(selection.GetDateIndex(c.day, index));
        EXPECT_EQ(index, c.index) << c.day;
    }
    std::int32_t next = 0;
    EXPECT_TRUE(selection.GetValidDateOrNext(45050, next));
    EXPECT_EQ(next, 45100);
    EXPECT_FALSE(selection.GetValidDateOrNext(45201, next));
    ASSERT_TRUE(selection.GoToDay(45150));
    EXPECT_EQ(bars_->GetKitTable()->ValueOf(selection.GetRecId(), "fld_Long_B").AsInt64(), 45100);
    EXPECT_FALSE(selection.GoToDay(44990));
    EXPECT_EQ(selection.IndexOfText(L"NOPE"), -1);

    // Catalogue fields answered from the selection.
    CFieldAnswer cell;
    EXPECT_TRUE(record.AnswerSelectionField(10012, -3, cell));
    EXPECT_EQ(cell.value, -3.0);
    EXPECT_EQ(cell.status, 0);
    CFieldAnswer next2;
    record.AnswerSelectionField(10107, 45050, next2);
    EXPECT_EQ(next2.value, 45100.0);
}

TEST_F(RecordTest, GoToItemMovesLoadsAndKeepsItsLastAnswer) {
    for (std::int32_t day : {45000, 45100, 45200})
        ASSERT_TRUE(AddBar(*bars_, L"IBM", kSymbolId, day, day / 1000.0));
    TestBarRecord record(bars_.get());
    EXPECT_FALSE(record.GoToItem(0));  // no selection yet
    ASSERT_TRUE(record.SelectByKey(L"IBM"));
    EXPECT_TRUE(record.GoToItem(0));  // has not moved: answers at once
    ASSERT_TRUE(record.GoToItem(-1));
    EXPECT_DOUBLE_EQ(record.close.GetDouble(), 45.2);
    EXPECT_TRUE(record.IsLoaded());
    ASSERT_TRUE(record.GoToItem(45150));
    EXPECT_DOUBLE_EQ(record.close.GetDouble(), 45.1);
    EXPECT_FALSE(record.GoToItem(0));  // no row from day 10000 to 0
    EXPECT_DOUBLE_EQ(record.close.GetDouble(), 45.1);

    CVDBRecBase bare(3);
    CFieldAnswer dateIndex, validDate;
    EXPECT_TRUE(bare.AnswerSelectionField(70007, 45000, dateIndex));
    EXPECT_EQ(dateIndex.status, CFieldAnswer::kNoRowAtPosition);
    EXPECT_TRUE(bare.AnswerSelectionField(70008, 45000, validDate));
    EXPECT_EQ(validDate.value, 45000.0);
    EXPECT_EQ(validDate.status, CFieldAnswer::kNoRowAtPosition);
}

TEST_F(RecordTest, KeyPrefixRangesExcludeTheBareSymbolKey) {
    const std::int64_t k = 7;
    for (std::int32_t day : {0, 1, 99999}) ASSERT_TRUE(AddBar(*bars_, L"K", k, day, 1.0));
    ASSERT_TRUE(AddBar(*bars_, L"K", k + 1, 1, 1.0));
    const auto found = bars_->FindKeyPrefixRange(k);
    ASSERT_EQ(found.size(), 2u);
    for (auto id : found) EXPECT_NE(bars_->GetKitTable()->ValueOf(id, "fldAB").AsInt64(), k << 32);

    CVDBSelection latestFirst(bars_->GetField(TestBarsTable::kKey), &bars_->GetSchema());
    ASSERT_TRUE(latestFirst.FindKeyPrefix(k, false));
    EXPECT_EQ(bars_->GetKitTable()->ValueOf(latestFirst.GetRecId(), "fld_Long_B").AsInt64(), 99999);
    CVDBSelection empty(bars_->GetField(TestBarsTable::kKey), &bars_->GetSchema());
    EXPECT_FALSE(empty.Last());
    EXPECT_EQ(empty.Position(), 0);
}

TEST_F(RecordTest, GridFiltersKeepPatternsAndMatchInvalidOnesLiterally) {
    std::int64_t id = kSymbolId;
    for (const wchar_t* symbol : {L"AXB", L"AB(", L"XAB(", L"$USD", L"ab(z"})
        ASSERT_TRUE(AddBar(*bars_, symbol, id++, 45000, 2.0));
    auto symbolsOf = [&](const std::optional<CVDBTableBase::RecIdSet>& set) {
        std::set<std::string> symbols;
        for (auto id : set.value_or(CVDBTableBase::RecIdSet{}))
            symbols.insert(bars_->GetKitTable()->ValueOf(id, "fld_String_Symbol").AsText());
        return symbols;
    };
    auto filtered = [&](const wchar_t* text, std::int32_t mode) {
        CGridColumnFilterInfo filter;
        filter.text = text;
        filter.columnIndex = TestBarsTable::kSymbol;
        filter.textMode = mode;
        CGridColumnFilterList filters{&filter};
        return symbolsOf(bars_->ApplyFilters(&filters, bars_->GetKitTable()->SelectAll()));
    };
    EXPECT_EQ(filtered(L"A.B", 0), (std::set<std::string>{"AXB"}));
    EXPECT_EQ(filtered(L"ab(", 0), (std::set<std::string>{"AB(", "ab(z"}));
    EXPECT_EQ(filtered(L"AB(", 1), (std::set<std::string>{"AB(", "XAB(", "ab(z"}));
    EXPECT_EQ(filtered(L"AB(", 2), (std::set<std::string>{"AB("}));
    EXPECT_EQ(filtered(L"$US", 0), (std::set<std::string>{"$USD"}));

    CGridColumnFilterInfo whole;
    whole.kind = CGridColumnFilterInfo::kWholeNumberFilter;
    whole.number = 2.7;
    whole.columnIndex = TestBarsTable::kClose;
    CGridColumnFilterList numbers{&whole};
    EXPECT_EQ(symbolsOf(bars_->ApplyFilters(&numbers, bars_->GetKitTable()->SelectAll())).size(), 5u);
    EXPECT_FALSE(bars_->ApplyFilters(&numbers, std::nullopt).has_value());
}

TEST_F(RecordTest, SelectSortedFiltersAndSortsByTheGridList) {
    const struct {
        const wchar_t* symbol;
        double close;
    } rows[] = {{L"B", 3.0}, {L"A", 2.0}, {L"C", 1.0}, {L"D", 9.0}};
    std::int64_t id = kSymbolId;
    for (const auto& row : rows) ASSERT_TRUE(AddBar(*bars_, row.symbol, id++, 45000, row.close));
    CGridColumnFilterInfo below;
    below.kind = CGridColumnFilterInfo::kNumberFilter;
    below.number = 5.0;
    below.numberMode = CGridColumnFilterInfo::kLess;
    below.columnIndex = TestBarsTable::kClose;
    CGridColumnFilterList filters{&below};
    CGridColDBSortInfo byClose;
    byClose.cursorField = TestBarsTable::kClose;
    CGridColDBSortList sorts{&byClose};
    TestBarRecord record(bars_.get());
    record.SelectSorted(&filters, &sorts);
    ASSERT_NE(record.GetSelection(), nullptr);
    std::string order;
    for (std::int32_t i = 0; record.GoToSelectionItem(i); ++i)
        order += record.Values().KeyText().GetText().ToUtf8();
    EXPECT_EQ(order, "CAB");
    record.SelectSorted(&filters, nullptr);  // the key column, ascending
    order.clear();
    for (std::int32_t i = 0; record.GoToSelectionItem(i); ++i)
        order += record.Values().KeyText().GetText().ToUtf8();
    EXPECT_EQ(order, "ABC");
}

TEST_F(RecordTest, TheOneStatementSelectionGivesWhatTheStepwiseFiltersAndSortGive) {
    const struct {
        const wchar_t* symbol;
        double close;
    } rows[] = {{L"ABC", 3.0}, {L"abd", 2.5}, {L"XABY", 1.0}, {L"Q", 9.0}, {L"AB", 2.0}, {L"Z", 2.0}};
    std::int64_t id = kSymbolId;
    for (const auto& row : rows) ASSERT_TRUE(AddBar(*bars_, row.symbol, id++, 45000, row.close));
    owner_.Kit()->Execute("INSERT INTO Bars (fldAB, fld_String_Symbol) VALUES (1, 'ABN')");  // no close

    using Info = CGridColumnFilterInfo;
    auto text = [](const wchar_t* value, std::int32_t mode) {
        Info filter;
        filter.text = value;
        filter.textMode = mode;
        filter.columnIndex = TestBarsTable::kSymbol;
        return filter;
    };
    auto number = [](std::int32_t kind, double value, std::int32_t mode) {
        Info filter;
        filter.kind = kind;
        filter.number = value;
        filter.numberMode = mode;
        filter.columnIndex = TestBarsTable::kClose;
        return filter;
    };
    const std::vector<std::vector<Info>> cases = {
        {},
        {text(L"ab", Info::kContains)},
        {text(L"AB", Info::kBeginsWith), number(Info::kNumberFilter, 2.0, Info::kGreater)},
        {number(Info::kNumberFilter, 2.5, Info::kLess)},
        {number(Info::kWholeNumberFilter, 2.7, Info::kEqual)},
        {number(Info::kNumberFilter, 2.0, 7), text(L"Z", 5)},  // no such comparison or mode: no filter
        {text(L"A.B", Info::kEquals)},
    };
    CGridColDBSortInfo byClose;
    byClose.cursorField = TestBarsTable::kClose;
    byClose.ascending = 0;
    const CGridColDBSortList closeDown{&byClose};
    for (size_t n = 0; n < cases.size(); ++n) {
        std::vector<Info> held = cases[n];
        CGridColumnFilterList filters;
        for (Info& filter : held) filters.push_back(&filter);
        for (const CGridColDBSortList* sorts :
             {static_cast<const CGridColDBSortList*>(nullptr), &closeDown}) {
            const auto stepwise =
                bars_->SortByList(TestBarsTable::kSymbol, true, sorts,
                                  bars_->ApplyFilters(&filters, bars_->GetKitTable()->SelectAll()));
            ASSERT_TRUE(stepwise.has_value());
            EXPECT_EQ(bars_->SelectFilteredSorted(TestBarsTable::kSymbol, true, &filters, sorts), *stepwise)
                << "case " << n << (sorts ? " by close" : " by symbol");
        }
    }
    CGridColumnFilterList above{};
    Info two = number(Info::kNumberFilter, 2.0, Info::kGreater);
    above.push_back(&two);
    EXPECT_EQ(bars_->SelectFilteredSorted(TestBarsTable::kSymbol, true, &above, nullptr).size(), 3u);
}

TEST_F(RecordTest, TruncateEmptiesTheTableUnderItsLock) {
    ASSERT_TRUE(AddBar(*bars_, L"IBM", kSymbolId, 45000, 1.0));
    const auto locks = owner_.LockCount().load();
    const auto unlocks = owner_.UnlockCount().load();
    EXPECT_TRUE(bars_->Truncate());
    EXPECT_EQ(bars_->GetKitTable()->RecordCount(), 0);
    EXPECT_EQ(owner_.LockCount().load(), locks + 1);
    EXPECT_EQ(owner_.UnlockCount().load(), unlocks + 1);
}

}  // namespace

namespace {

class AnsweringRecord : public jov::database::test::TestBarRecord {
  public:
    using TestBarRecord::TestBarRecord;
    bool GetValueByFieldId(std::int32_t fieldId, CFieldAnswer& cell) override {
        if (fieldId == 1) return cell.SetNumber(close.GetDouble(), CFieldAnswer::kAnswered), true;
        if (fieldId == CVDBRecBase::kLongDescriptionField)
            return cell.SetText(Values().KeyText().GetText()), true;
        cell.SetNumber(0, CFieldAnswer::kNotServed);
        return false;
    }
};

TEST_F(RecordTest, LongTextsAreReadBackCutAndAnswersReachTheRequestRow) {
    AnsweringRecord record(bars_.get());
    record.Values().SetKeyText(CString(L'x', 16000));
    record.close.SetIfDifferent(42.5);
    ASSERT_TRUE(record.Store());
    ASSERT_TRUE(record.SelectAll());
    ASSERT_TRUE(record.GoToSelectionItem(0));
    EXPECT_EQ(record.Values().KeyText().GetText().GetLength(), CVDBTableSchema::kMaxTextRead);
    EXPECT_EQ(record.GetLongDescription().GetLength(), CVDBTableSchema::kMaxTextRead);
    record.UnlockTable();

    CRequestArray request;
    request.SetRowCount(2);
    ASSERT_TRUE(request.CreateHeader(1, L"X", 0, 0));
    const LONG answered = request.AddRow(1, 0);
    const LONG refused = request.AddRow(99, 0);
    EXPECT_TRUE(record.AnswerRow(1, answered, request));
    EXPECT_FALSE(record.AnswerRow(99, refused, request));
    EXPECT_EQ(request.GetRowNumber(answered), 42.5);
    EXPECT_EQ(request.GetCellType(1, refused), VT_I2);
}

}  // namespace
