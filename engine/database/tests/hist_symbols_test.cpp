#include <gtest/gtest.h>

#include <map>
#include <set>
#include <thread>
#include <vector>

#include "common/client/request_array.h"
#include "engine/core/status_logs.h"
#include "engine/database/database.h"
#include "engine/database/kit/kit_database.h"
#include "engine/database/period_code.h"
#include "engine/database/tests/historic_tables.h"
#include "engine/model/bars/historic_bar_set.h"
#include "engine/model/bars/historic_symbol_state.h"

namespace jov::database::test {
namespace {

using R = CVDBRecHistSymbol;

std::int64_t Scalar(CVDBDatabase& owner, const std::string& sql) {
    return owner.Kit()->Select(sql).Value(0, 0).AsInt64();
}

std::string Text(CVDBDatabase& owner, const std::string& sql) {
    return owner.Kit()->Select(sql).Value(0, 0).AsText();
}

TEST_F(HistoricDatabaseTest, NewDatabaseHoldsTheHistoricTablesInOrder) {
    const auto tables = owner_.Kit()->Select(
        "SELECT name FROM sqlite_master WHERE type='table' AND name NOT LIKE 'sqlite_%' ORDER BY rowid");
    std::vector<std::string> names;
    for (std::int64_t r = 0; r < tables.RowCount(); ++r) names.push_back(tables.Value(r, 0).AsText());
    const std::vector<std::string> expected = {"Symbols",       "HistDataDay",      "HistDataWeek",
                                               "HistDataMonth", "Dividends",        "Splits",
                                               "Status",        "HistDataIntraday", "HistCalcs"};
    EXPECT_EQ(names, expected);
    EXPECT_EQ(owner_.Kit()->ColumnNames("Symbols").size(), 104u);
    EXPECT_EQ(owner_.Kit()->ColumnNames("HistDataWeek").size(), 110u);
}

TEST_F(HistoricDatabaseTest, IdsStartAbove1000000AndAreNeverGivenTwice) {
    std::int32_t count = -1, highest = -1;
    symbols_->GetCountAndMaxId(count, highest);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(highest, 1000000);

    auto ibm = AddSymbol(L"IBM");
    ASSERT_NE(ibm, nullptr);
    EXPECT_EQ(ibm->GetSymbolId(), 1000001);
    EXPECT_EQ(ibm->GetPeriodKey(L'D'), 11000001);
    EXPECT_EQ(ibm->GetPeriodKey(L'W'), 21000001);
    EXPECT_EQ(ibm->GetPeriodKey(L'M'), 31000001);
    EXPECT_EQ(ibm->GetPeriodKey(L'I'), 41000001);
    EXPECT_EQ(ibm->GetPeriodKey(L'B'), 1000001);
    EXPECT_EQ(ibm->GetPeriodKey(L'X'), 0);
    const PeriodCodeParts parts = SplitPeriodCode(1000001);
    EXPECT_EQ(parts.letter, L'D');
    EXPECT_EQ(parts.number, 1000001);
    EXPECT_EQ(SplitPeriodCode(21000001).letter, L'W');
    EXPECT_EQ(SplitPeriodCode(41000001).number, 1000001);

    EXPECT_EQ(symbols_->GetSymbolRecord(L"!5", true, index_), nullptr);
    EXPECT_EQ(symbols_->GetSymbolRecord(L"MSFT", false, index_), nullptr);
    EXPECT_EQ(index_.GetLastSymbolNumber(), 1000001);

    auto again = symbols_->GetSymbolRecord(L"IBM", false, index_);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->GetSymbolId(), 1000001);
    EXPECT_TRUE(again->Keeps(0));
    symbols_->GetCountAndMaxId(count, highest);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(highest, 1000001);

    // Two threads adding symbols at once.
    constexpr int kPerThread = 25;
    std::vector<std::int32_t> ids[2];
    std::vector<std::thread> threads;
    for (int t = 0; t < 2; ++t) {
        threads.emplace_back([&, t] {
            CVDBTableSymbols own(&owner_, kTestSource);
            for (int i = 0; i < kPerThread; ++i) {
                CString symbol;
                symbol.Format(L"T%d_%d", t, i);
                auto record = own.GetSymbolRecord(symbol, true, index_);
                if (record) ids[t].push_back(record->GetSymbolId());
            }
        });
    }
    for (auto& thread : threads) thread.join();
    std::set<std::int32_t> unique(ids[0].begin(), ids[0].end());
    unique.insert(ids[1].begin(), ids[1].end());
    unique.insert(1000001);
    EXPECT_EQ(unique.size(), 1u + 2 * kPerThread);
}

TEST_F(HistoricDatabaseTest, NothingStoredFlagsTheDayWithItsLogLine) {
    auto ibm = AddSymbol(L"IBM");
    ASSERT_NE(ibm, nullptr);
    ibm->SetPeriod(L'D');
    EXPECT_FALSE(ibm->IsAvailable(45352));
    EXPECT_EQ(ibm->Long(0, R::kWantedFirst), 45352);
    EXPECT_EQ(ibm->Long(0, R::kWantedLast), 45352);
    EXPECT_EQ(ibm->State(0), R::kPriority);
    EXPECT_EQ(ibm->GetOverallState(), R::kPriority);
    EXPECT_TRUE(ibm->IsActivityChanged());
    CStatusItem* log = GetStatusLog(kTestSource);
    ASSERT_NE(log, nullptr);
    CString text;
    log->GetText(text);
    EXPECT_GE(text.Find(L"D IBM Flag for Processing"), 0) << text.ToUtf8();
    EXPECT_TRUE(ibm->IsAvailable(0));
}

TEST_F(HistoricDatabaseTest, FlaggingRules) {
    auto ibm = AddSymbol(L"IBM");
    ASSERT_NE(ibm, nullptr);
    ibm->FlagForProcessing(L'D', R::kHandedOut, false);
    ibm->FlagForProcessing(L'D', R::kPriority, false);
    EXPECT_EQ(ibm->State(0), R::kFlaggedWhileHandedOut);
    ibm->FlagForProcessing(L'D', R::kPriority, false);
    EXPECT_EQ(ibm->State(0), R::kFlaggedWhileHandedOut);
    // Back from the retrieval: still wanting older dates than stored.
    ibm->SetLong(0, R::kWantedFirst, 45000);
    ibm->SetLong(0, R::kFirstDate, 45100);
    ibm->FlagForProcessing(L'D', 0, false);
    EXPECT_EQ(ibm->State(0), R::kPriority);
    ibm->FlagForProcessing(L'D', R::kHandedOut, false);
    ibm->FlagForProcessing(L'D', R::kPriority, false);
    ibm->SetLong(0, R::kWantedFirst, 45200);
    ibm->FlagForProcessing(L'D', 0, false);
    EXPECT_EQ(ibm->State(0), 0);
    ibm->FlagForProcessing(L'W', R::kFlaggedWhileHandedOut, true);
    EXPECT_EQ(ibm->State(1), R::kPriority);

    auto spy = AddSymbol(L"SPY");
    spy->ClearActivityChanged();
    spy->FlagForProcessing(L'D', R::kFlagged, false);
    EXPECT_TRUE(spy->IsActivityChanged());
    spy->ClearActivityChanged();
    spy->FlagForProcessing(L'D', R::kPriority, false);
    EXPECT_FALSE(spy->IsActivityChanged());
    spy->FlagForProcessing(L'D', 0, false);
    EXPECT_TRUE(spy->IsActivityChanged());
}

TEST_F(HistoricDatabaseTest, TakeNextWorkHandsOutTheFirstFlaggedPeriod) {
    auto ibm = AddSymbol(L"IBM");
    ibm->SetLong(1, R::kFirstDate, 44000);
    ibm->SetLong(1, R::kStoredCount, 30);
    ibm->SetLong(1, R::kWantedDepth, -52);
    ibm->FlagForProcessing(L'W', R::kFlagged, false);
    ibm->FlagForProcessing(L'M', R::kPriority, false);
    bool recalculate = false;
    auto state = ibm->TakeNextWork(recalculate);
    ASSERT_NE(state, nullptr);
    EXPECT_FALSE(recalculate);
    EXPECT_EQ(state->period, L'W');
    EXPECT_EQ(state->symbol, CString(L"IBM"));
    EXPECT_EQ(state->firstStoredDate, 44000);
    EXPECT_EQ(state->storedBarCount, 30);
    EXPECT_EQ(state->barsRequested, -52);
    EXPECT_FALSE(state->updateOnly);  // the overall state is 20
    EXPECT_EQ(ibm->State(1), R::kHandedOut);
    ASSERT_TRUE(ibm->StoreIfChanged());

    // A symbol in state 60 gets no work and is not pending.
    auto spy = AddSymbol(L"SPY");
    spy->FlagForProcessing(L'D', R::kHandedOut, false);
    spy->FlagForProcessing(L'D', R::kPriority, false);
    EXPECT_EQ(spy->GetOverallState(), R::kFlaggedWhileHandedOut);
    ASSERT_TRUE(spy->StoreIfChanged());
    EXPECT_EQ(spy->TakeNextWork(recalculate), nullptr);

    R pending(kTestSource);
    pending.SetTable(symbols_.get());
    ASSERT_TRUE(pending.SelectPending());
    EXPECT_EQ(pending.GetSelection()->Count(), 1);
    EXPECT_EQ(pending.GetSymbol(), CString(L"IBM"));
}

TEST_F(HistoricDatabaseTest, HandedOutWorkCarriesTheAssetClassOfItsSymbol) {
    // The retrieval asks no dividends, splits or option chains of a currency pair or a coin.
    const struct {
        const wchar_t* symbol;
        const wchar_t* assetClass;
    } cases[] = {{L"EURUSD", L"forex"}, {L"BTC-USD", L"crypto"}, {L"IBM", L""}};
    for (const auto& c : cases) {
        auto symbol = AddSymbol(c.symbol);
        symbol->FlagForProcessing(L'D', R::kPriority, false);
        bool recalculate = false;
        auto state = symbol->TakeNextWork(recalculate);
        ASSERT_NE(state, nullptr) << c.symbol;
        EXPECT_EQ(state->note, CString(c.assetClass)) << c.symbol;
        EXPECT_EQ(state->IsCryptoOrForex(), *c.assetClass != 0) << c.symbol;
    }
}

TEST_F(HistoricDatabaseTest, StatusTextsOfRecordAndTable) {
    auto ibm = AddSymbol(L"IBM");
    ibm->SetLong(0, R::kState, R::kHandedOut);
    ibm->SetLong(0, R::kNaCount, 2);
    EXPECT_EQ(GetPeriodStatusText(*ibm, 0), CString(L"PROCESSING (2) - 2"));
    ibm->SetLong(0, R::kState, 40);
    ibm->SetLong(0, R::kNaCount, 0);
    EXPECT_EQ(GetPeriodStatusText(*ibm, 0), CString(L"-"));
    ibm->SetLong(0, R::kResult, 2);
    EXPECT_EQ(GetPeriodStatusText(*ibm, 0), CString(L"#NA"));

    struct Case {
        bool keep;
        int result, state, complete;
        const char* text;
    } cases[] = {
        {false, 2, 20, 0, ""},
        {true, 2, 20, 0, "#NA"},
        {true, 0, 0, 1, "OK(E)"},
        {true, 0, 0, 0, "OK"},
        {true, 0, 3, 0, "CALC"},
        {true, 0, 5, 0, "PROCESSING"},
        {true, 0, 60, 0, "PROCESING (FLAG)"},
        {true, 0, 10, 0, "FLAG"},
        {true, 0, 20, 0, "PRIORITY"},
        {true, 0, 30, 0, "REFRESH"},
        {true, 0, 50, 0, "FLAG ALL"},
        {true, 0, 40, 0, "-"},
    };
    for (const Case& c : cases) {
        ibm->SetKeeps(0, c.keep);
        ibm->SetLong(0, R::kResult, c.result);
        ibm->SetLong(0, R::kState, c.state);
        ibm->SetLong(0, R::kComplete, c.complete);
        ASSERT_TRUE(ibm->StoreIfChanged());
        EXPECT_EQ(Text(owner_, "SELECT Calc003 FROM Symbols WHERE fld_String_XA='IBM'"), c.text)
            << "state " << c.state << " result " << c.result;
    }
    EXPECT_EQ(Scalar(owner_, "SELECT Calc001 FROM Symbols WHERE fld_String_XA='IBM'"), 0);
    ibm->SetLong(1, R::kLastDate, 45300);
    ibm->SetLong(3, R::kLastDate, 45400);  // intraday never counts
    ibm->StoreIfChanged();
    EXPECT_EQ(Scalar(owner_, "SELECT Calc001 FROM Symbols WHERE fld_String_XA='IBM'"), 45300);
}

TEST_F(HistoricDatabaseTest, MergeKeepsTheDeeperDepthAndFoldsStates) {
    auto first = AddSymbol(L"IBM");
    auto second = symbols_->GetSymbolRecord(L"IBM", false, index_);
    ASSERT_NE(second, nullptr);
    first->SetLong(0, R::kWantedDepth, -300);
    first->MergeStoredState();
    ASSERT_TRUE(first->StoreIfChanged());
    second->SetLong(0, R::kWantedDepth, -100);
    second->FlagForProcessing(L'D', R::kFlagged, false);
    second->MergeStoredState();
    ASSERT_TRUE(second->StoreIfChanged());
    EXPECT_EQ(Scalar(owner_, "SELECT XD08 FROM Symbols"), -300);
    EXPECT_EQ(Scalar(owner_, "SELECT XD11 FROM Symbols"), R::kFlagged);
}

TEST_F(HistoricDatabaseTest, IndexFollowsThePeriodsKept) {
    auto ibm = symbols_->GetSymbolRecord(L"IBM", true, index_);
    ibm->SetKeeps(0, true);
    ibm->SetKeeps(2, true);
    ibm->FlagForProcessing(L'D', R::kFlagged, false);
    ibm->SetKeeps(1, true);
    ibm->UpdatePeriodLists(index_, false);
    EXPECT_EQ(index_.GetSymbolCount(L'A'), 1);
    EXPECT_EQ(index_.GetSymbolCount(L'D'), 1);
    EXPECT_EQ(index_.GetSymbolCount(L'W'), 1);
    EXPECT_EQ(index_.GetActiveCount(), 1);
    ibm->StoreIfChanged();
    ibm->SetKeeps(1, false);
    ibm->UpdatePeriodLists(index_, false);
    EXPECT_EQ(index_.GetSymbolCount(L'W'), 0);

    // A fresh index built from the table holds the same and the highest id.
    CHistSymbolIndex rebuilt;
    R walker(kTestSource);
    walker.SetTable(symbols_.get());
    walker.BuildSymbolIndex(rebuilt);
    EXPECT_EQ(rebuilt.GetSymbolCount(L'D'), 1);
    EXPECT_EQ(rebuilt.GetSymbolCount(L'M'), 1);
    EXPECT_EQ(rebuilt.GetLastSymbolNumber(), 1000001);

    // Long texts enter cut to 54 characters; update counts start at 1.
    const CString longText(L"ABCDEFGHIJKLMNOPQRSTUVWXYZABCDEFGHIJKLMNOPQRSTUVWXYZ12345678");
    rebuilt.AddSymbol(0, CDBRecordInfo(longText, 9));
    EXPECT_FALSE(rebuilt.Contains(longText));
    EXPECT_TRUE(rebuilt.Contains(longText.Left(54)));
    rebuilt.CountUpdate(L"IBM");
    EXPECT_EQ(rebuilt.GetUpdateCount(L"IBM"), 2);
    rebuilt.SetFixedListMode(true, 7);
    EXPECT_EQ(rebuilt.GetSymbolCount(L'W'), 0);
    EXPECT_EQ(rebuilt.GetSymbolCount(L'A'), 7);
}

TEST_F(HistoricDatabaseTest, OpeningResolvesStatesLeftByAnEarlierRun) {
    auto ibm = AddSymbol(L"IBM");
    ibm->SetKeeps(1, true);
    ibm->SetKeeps(2, true);
    ibm->SetLong(0, R::kState, R::kHandedOut);
    ibm->SetLong(1, R::kState, R::kFlagAll);
    // The weekly bars are up to date: the check at open asks for nothing more.
    const std::int32_t today = jov::historic::TodayDayNumber();
    ibm->SetLong(1, R::kFirstDate, today - 300);
    ibm->SetLong(1, R::kStoredLast, today);
    ibm->SetLong(2, R::kState, R::kFlaggedWhileHandedOut);
    ASSERT_TRUE(ibm->StoreIfChanged());
    CHistSymbolIndex index;
    R walker(kTestSource);
    walker.SetTable(symbols_.get());
    walker.BuildSymbolIndex(index);
    EXPECT_EQ(Scalar(owner_, "SELECT XD11 FROM Symbols"), R::kFlagged);
    EXPECT_EQ(Scalar(owner_, "SELECT XW11 FROM Symbols"), R::kFlagAll);
    EXPECT_EQ(Scalar(owner_, "SELECT XM11 FROM Symbols"), R::kFlagged);
    EXPECT_EQ(Scalar(owner_, "SELECT fld_Long_XC FROM Symbols"), R::kFlagAll);
}

TEST_F(HistoricDatabaseTest, DefaultPeriodsAndAvailabilityStatus) {
    settings_.longs[jov::historic::setting::kUseDayDefault] = 1;
    settings_.longs[jov::historic::setting::kDaysDefault] = 250;
    settings_.longs[jov::historic::setting::kUseWeekDefault] = 1;
    settings_.longs[jov::historic::setting::kWeeksDefault] = 52;
    auto ibm = symbols_->GetSymbolRecord(L"IBM", true, index_);
    ibm->SetPeriod(L'M');
    EXPECT_FALSE(ibm->IsAvailable(-12));
    EXPECT_TRUE(ibm->Keeps(0));
    EXPECT_TRUE(ibm->Keeps(1));
    EXPECT_EQ(ibm->Long(0, R::kWantedDepth), -250);
    EXPECT_EQ(ibm->Long(1, R::kWantedDepth), -52);
    EXPECT_EQ(ibm->Long(2, R::kWantedDepth), -12);

    const std::int32_t today = jov::historic::TodayDayNumber();
    EXPECT_EQ(ibm->GetAvailabilityStatus(today + 1), 3);
    EXPECT_EQ(ibm->GetAvailabilityStatus(0), 0);  // never updated
    ibm->SetPeriodDates(1, today - 700, today - 30, 1);
    ibm->SetStoredRange(20, today - 700, today - 30);
    ibm->FlagForProcessing(L'M', 0, false);
    ibm->FlagForProcessing(L'D', 0, false);
    ibm->FlagForProcessing(L'W', 0, false);
    // Complete history and nothing pending: an older date will never come.
    EXPECT_EQ(ibm->GetAvailabilityStatus(today - 800), 206);
    EXPECT_EQ(ibm->GetAvailabilityStatus(today - 100), 0);
    ibm->SetPeriodDates(2, 0, 0, 0);
    EXPECT_EQ(ibm->GetAvailabilityStatus(today - 100), 5);
}

TEST_F(HistoricDatabaseTest, RequestRowsAnsweredFromTheDatabaseOrFetched) {
    auto ibm = AddSymbol(L"IBM");
    ibm->SetPeriod(L'D');
    const std::int32_t today = jov::historic::TodayDayNumber();
    CRequestArray request;
    request.SetRowCount(6);
    ASSERT_TRUE(request.CreateHeader(1, L"IBM", kTestSource, 0));
    const LONG offset = request.AddRow(10000, 5000);
    const LONG tooOld = request.AddRow(10000, -100000);
    const LONG fundamentals = request.AddRow(70001, today - 10);
    const LONG neverUpdated = request.AddRow(10000, today - 10);
    const LONG stored = request.AddRow(10000, today - 10);
    const LONG older = request.AddRow(10000, today - 400);
    auto answer = [&](LONG row) { return request.GetCellInt(row, 1); };
    bool pending = false;
    EXPECT_TRUE(ibm->CheckRequestRow(10000, request, offset, pending));
    EXPECT_FALSE(ibm->CheckRequestRow(10000, request, tooOld, pending));
    EXPECT_EQ(answer(tooOld), 3);
    EXPECT_TRUE(ibm->CheckRequestRow(70001, request, fundamentals, pending));
    EXPECT_FALSE(ibm->CheckRequestRow(10000, request, neverUpdated, pending));
    EXPECT_EQ(answer(neverUpdated), 205);
    EXPECT_TRUE(pending) << "the first retrieval of a symbol brings its bars";
    pending = false;
    EXPECT_EQ(ibm->State(0), R::kPriority);

    // After an update that stored the last year, dates inside it are served.
    ibm->SetPeriodDates(1, today - 365, today - 1, 0);
    ibm->SetStoredRange(250, today - 365, today - 1);
    ibm->FlagForProcessing(L'D', 0, false);
    ASSERT_TRUE(ibm->StoreIfChanged());
    EXPECT_TRUE(ibm->CheckRequestRow(10000, request, stored, pending));
    pending = false;
    EXPECT_FALSE(ibm->CheckRequestRow(10000, request, older, pending));
    EXPECT_EQ(answer(older), 205);
    EXPECT_TRUE(pending);
    // A source without data for the period answers 5.
    ibm->SetPeriodDates(2, 0, 0, 0);
    EXPECT_FALSE(ibm->CheckRequestRow(10000, request, stored, pending));
    EXPECT_EQ(answer(stored), 5);
    EXPECT_EQ(ibm->Long(0, R::kNaCount), 1);
}

// A retrieval's bundle moves the data-kind statuses: FMP's done flags refresh the fetched kinds,
// Tradier's the historic options, and without either the staleness sweep wants old kinds again.
TEST_F(HistoricDatabaseTest, DataKindStatusesFollowTheRetrievalsBundle) {
    const std::int32_t today = jov::historic::TodayDayNumber();
    constexpr int kOptions = symbols_columns::kDataKindStatusCount - 1;
    // Columns: 0 dividends, 1 market cap, 2 splits, 3 balance sheet Q, 28 earnings, 29 options.
    const std::map<int, std::int32_t> start = {{0, 0},  {1, 1},   {2, today - 5},
                                               {3, -1}, {28, -1}, {kOptions, -1}};
    FundamentalsDoneFlags fmpDone{};
    fmpDone[0] = fmpDone[2] = fmpDone[3] = true;
    CTradierBundle optionsFetched;
    optionsFetched.historicOptionsDone = true;
    const CTradierBundle optionsNotFetched;
    const struct {
        const char* form;
        const FundamentalsDoneFlags* fundamentals;
        const CTradierBundle* options;
        std::map<int, std::int32_t> expected;
    } cases[] = {
        {"FMP bundle",
         &fmpDone,
         nullptr,
         {{0, today}, {1, 1}, {2, today}, {3, today}, {28, -1}, {kOptions, 0}}},
        {"FMP wins over Tradier",
         &fmpDone,
         &optionsFetched,
         {{0, today}, {1, 1}, {2, today}, {3, today}, {28, -1}, {kOptions, 0}}},
        {"Tradier, options fetched",
         nullptr,
         &optionsFetched,
         {{0, 0}, {1, 1}, {2, today - 5}, {3, 0}, {28, 0}, {kOptions, today}}},
        {"Tradier, no options",
         nullptr,
         &optionsNotFetched,
         {{0, 0}, {1, 1}, {2, today - 5}, {3, 0}, {28, 0}, {kOptions, 0}}},
        {"staleness sweep", nullptr, nullptr, {{0, 0}, {1, 1}, {2, 1}, {3, -1}, {28, -1}, {kOptions, -1}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.form);
        auto record = AddSymbol(L"IBM");
        ASSERT_NE(record, nullptr);
        for (const auto& [column, value] : start) record->SetDataKindStatus(column, value);
        record->StoreIfChanged();
        record->UpdateDataKindStatus(c.fundamentals, c.options);
        record->StoreIfChanged();
        // The statuses reach the stored row, and a refresh of today is not moved again.
        auto stored = symbols_->GetSymbolRecord(L"IBM", false, index_);
        ASSERT_NE(stored, nullptr);
        for (const auto& [column, value] : c.expected)
            EXPECT_EQ(stored->GetDataKindStatus(column), value) << "status column " << column;
        stored->UpdateDataKindStatus(c.fundamentals, c.options);
        for (const auto& [column, value] : c.expected)
            EXPECT_EQ(stored->GetDataKindStatus(column), value) << "again, status column " << column;
    }
}

}  // namespace

TEST_F(HistoricDatabaseTest, NorgateDatesMarkSymbolsTheTableDoesNotList) {
    for (const wchar_t* symbol : {L"IBM", L"GONE"}) {
        auto record = AddSymbol(symbol);
        record->SetKeeps(0, true);
        ASSERT_TRUE(record->StoreIfChanged());
    }
    const std::int32_t today = jov::historic::TodayDayNumber();
    std::vector<std::wstring> asked;
    R walker(kTestSource);
    walker.SetTable(symbols_.get());
    walker.CheckNorgateDates(index_, [&](const CString& symbol) {
        asked.push_back(symbol.GetString());
        R::NorgateDates dates;
        dates.found = symbol == L"IBM";
        dates.last = today;
        dates.first = today - 300;
        return dates;
    });
    EXPECT_EQ(asked.size(), 2u);
    EXPECT_EQ(Scalar(owner_, "SELECT XD10 FROM Symbols WHERE fld_String_XA = 'GONE'"), 2);
    EXPECT_NE(Scalar(owner_, "SELECT XD10 FROM Symbols WHERE fld_String_XA = 'IBM'"), 2);
    CString text;
    GetStatusLog(kTestSource)->GetText(text);
    EXPECT_GE(text.Find(L"D GONE Symbol not found"), 0) << text.ToUtf8();
    EXPECT_LT(text.Find(L"D IBM Symbol not found"), 0) << text.ToUtf8();
}

}  // namespace jov::database::test
