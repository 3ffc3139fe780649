// How a row refreshes itself through the data thread: the requests it builds, asking again only
// when the engine's counter of a source moved, keeping its values when no answer comes, and a
// frozen sold row.

#include <gtest/gtest.h>

#include <memory>

#include "common/client/request_array.h"
#include "companion/core/quotes/base_quote.h"
#include "companion/core/rows/comp_data.h"
#include "companion/core/rows/row_fields.h"
#include "companion/core/rows/row_requests.h"
#include "companion/core/rows/tests/row_test_support.h"
#include "tests/support/cstring_print.h"

namespace {

namespace rows = jov::companion::rows;

// The raw symbol carries blanks, a tab and a line end on purpose: the builder must trim them and
// turn the rest to upper case before the symbol goes into the header.
TEST(RowRequests, DayQuoteRequestAsksForEveryAnsweredColumnInColumnOrder) {
    CRequestArray request;
    ASSERT_TRUE(BuildDayQuoteRequest(request, L" \tibm.us\r\n", 7));
    EXPECT_EQ(request.GetRequestCode(), kRequestQuoteSnapshot);
    EXPECT_EQ(request.GetSymbol(), CString(L"IBM.US"));
    EXPECT_EQ(request.GetSourceId(), 7);
    ASSERT_EQ(request.GetRowCount(), 214);
    for (LONG row = 1; row <= 214; ++row) {
        // Request rows count from 1 and stand for column row + 2, so row 1 is column 3 (field 112)
        // and row 214 is column 216 (field 330). The two checks after the loop pin these ends to
        // literal ids, since a shift inside ColumnToField would otherwise move both sides of this
        // comparison.
        ASSERT_EQ(request.GetFieldId(row), CBaseQuote::ColumnToField(static_cast<int>(row) + 2)) << row;
        EXPECT_EQ(request.GetCellType(1, row), VT_I4);
        EXPECT_EQ(request.GetCellType(8, row), VT_R8);
    }
    EXPECT_EQ(request.GetFieldId(1), 112);
    EXPECT_EQ(request.GetFieldId(214), 330);
}

TEST(RowRequests, HistoricRequestAsksForTheRangeOnlyOnceAPurchaseDateIsKnown) {
    // Without a purchase date only the previous close is asked for, 1 row. With one, the 12 range
    // fields follow, 13 rows in all, whether or not the position is sold.
    struct Case {
        double purchase, sell;
        LONG rows;
    } cases[] = {{0, 0, 1}, {45000.75, 0, 13}, {45000.75, 45100.2, 13}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "purchase " << c.purchase << " sell " << c.sell);
        CRequestArray request;
        ASSERT_TRUE(BuildHistoricRequest(request, L"aapl ", 1001, c.purchase, c.sell));
        EXPECT_EQ(request.GetRequestCode(), kRequestHistoricFields);
        EXPECT_EQ(request.GetSymbol(), CString(L"AAPL"));
        EXPECT_EQ(request.GetSourceId(), 1001);
        EXPECT_EQ(request.GetArgument(), -1);
        ASSERT_EQ(request.GetRowCount(), c.rows);
        EXPECT_EQ(request.GetFieldId(1), rows::kPreviousClose);
        EXPECT_EQ(request.GetRowParam(1), -1);
        const LONG expected[] = {10021, 10022, 10034, 10035, 10036, 10037,
                                 10038, 10039, 10044, 10045, 10046, 10047};
        // Row 1 is the previous close, so the range starts at row 2 and row 13 reads expected[11].
        // The dates lose their time of day: 45000.75 goes out as 45000 and 45100.2 as 45100, while
        // a missing sell date stays 0.
        for (LONG row = 2; row <= request.GetRowCount(); ++row) {
            EXPECT_EQ(request.GetFieldId(row), expected[row - 2]);
            EXPECT_EQ(request.GetRowParam(row), static_cast<LONG>(c.purchase));
            EXPECT_EQ(request.GetCellInt(row, 3), static_cast<LONG>(c.sell));
        }
    }
}

class RowRefresh : public ::testing::Test {
  protected:
    // The historic symbol and source differ from the live ones, so a test can tell from symbol and
    // source id which of the two a request was built from.
    void SetUp() override {
        options_ = StartedOptions();
        row_ = std::make_unique<CCompData>(*options_);
        row_->SetSymbol(L"ibm");
        row_->SetFieldText(rows::kSource, L"IQFEED");
        row_->SetFieldText(rows::kHistoricSymbol, L"IBM.HIST");
        row_->SetFieldText(rows::kHistoricSource, L"IB");
    }
    std::unique_ptr<CGlobalOptionsCompanion> options_;
    std::unique_ptr<CCompData> row_;
    FakeDataThread thread_;
};

TEST_F(RowRefresh, AsksOnlyWhenTheEngineCounterOfASourceMoved) {
    thread_.Price(20);
    EXPECT_TRUE(row_->Recalculate(&thread_));
    // Only the live price was set, yet both requests go out: a row that has not asked before
    // matches neither counter. The day request comes first, and the indexes below rely on that.
    ASSERT_EQ(thread_.Sent().size(), 2u);
    const SentRequest& day = thread_.Sent()[0];
    EXPECT_EQ(day.code, kRequestQuoteSnapshot);
    EXPECT_EQ(day.symbol, CString(L"IBM"));
    EXPECT_EQ(day.source, 7);
    const SentRequest& history = thread_.Sent()[1];
    EXPECT_EQ(history.code, kRequestHistoricFields);
    EXPECT_EQ(history.symbol, CString(L"IBM.HIST"));
    EXPECT_EQ(history.source, 1004);
    EXPECT_EQ(row_->GetQuote()->GetRequestMark(), 1);
    EXPECT_DOUBLE_EQ(Shown(*row_, 100), 20);

    // Forget empties the log only. The counters stay where they were, so the next pass finds
    // nothing new.
    thread_.Forget();
    row_->Recalculate(&thread_);
    EXPECT_TRUE(thread_.Sent().empty());

    thread_.Price(21);
    row_->Recalculate(&thread_);
    EXPECT_EQ(thread_.CountOf(kRequestQuoteSnapshot), 1);
    EXPECT_EQ(thread_.CountOf(kRequestHistoricFields), 0);
    // The counter is moved by hand with no new values, which shows that the counter alone decides
    // whether history is asked for.
    thread_.historicCounter += 1;
    row_->Recalculate(&thread_);
    EXPECT_EQ(thread_.CountOf(kRequestHistoricFields), 1);

    // Without the data thread the row asks nothing.
    thread_.Forget();
    thread_.Price(22);
    // A null thread is allowed: the pass works from the values the row already has, so it still
    // shows 21 although 22 is waiting.
    row_->Recalculate(nullptr);
    EXPECT_TRUE(thread_.Sent().empty());
    EXPECT_DOUBLE_EQ(Shown(*row_, 100), 21);
}

TEST_F(RowRefresh, NoAnswerKeepsTheValuesAndTheRowAsksAgain) {
    thread_.Price(20);
    thread_.History(19, 25, 15);
    row_->Recalculate(&thread_);
    // The fake now logs each request but returns false before it fills in a single answer.
    thread_.answers = false;
    thread_.Price(30);
    thread_.History(29, 35, 15);
    row_->Recalculate(&thread_);
    EXPECT_DOUBLE_EQ(Shown(*row_, 100), 20);
    EXPECT_DOUBLE_EQ(Shown(*row_, rows::kPreviousClose), 19);
    thread_.Forget();
    thread_.answers = true;
    // No counter has moved since the failed pass. Two requests here therefore prove that a pass
    // without an answer does not count the source as read.
    row_->Recalculate(&thread_);
    EXPECT_EQ(thread_.Sent().size(), 2u);
    EXPECT_DOUBLE_EQ(Shown(*row_, 100), 30);
    EXPECT_DOUBLE_EQ(Shown(*row_, rows::kPreviousClose), 29);
}

TEST_F(RowRefresh, ANewSymbolIsAskedForAtTheNextPass) {
    thread_.Price(20);
    row_->Recalculate(&thread_);
    row_->SetSymbol(L"MSFT");
    // The fake's counters start at 10 and 20 and only rise, so a mark of -1 can't match. This
    // reset is what makes the next pass ask, as no counter moves after the symbol change.
    EXPECT_DOUBLE_EQ(row_->GetRealtimeUpdateMark(), -1);
    EXPECT_EQ(row_->GetQuote()->GetRequestMark(), 0);
    thread_.Forget();
    row_->Recalculate(&thread_);
    ASSERT_EQ(thread_.CountOf(kRequestQuoteSnapshot), 1);
    EXPECT_EQ(thread_.Sent()[0].symbol, CString(L"MSFT"));
}

TEST_F(RowRefresh, AFrozenSoldRowIsRecalculatedOnceAfterEachEditOnly) {
    thread_.Price(20);
    row_->Recalculate(&thread_);
    row_->SetFieldText(rows::kFreezeWhenSold, L"1");
    // The quantity goes in before the sell date, so the frozen pass already has it: 10 x 20 = 200.
    row_->SetFieldNumber(rows::kQuantity, 10);
    row_->SetFieldNumber(rows::kSellDate, 45000);  // this edit's recalculation is the frozen pass
    EXPECT_DOUBLE_EQ(Shown(*row_, rows::kValue), 200);

    thread_.Forget();
    thread_.Price(30);
    // The real-time counter has moved, but the frozen row ignores it and returns false to say that
    // nothing was recalculated.
    EXPECT_FALSE(row_->Recalculate(&thread_));
    EXPECT_TRUE(thread_.Sent().empty());

    // An edit: recalculated once more, still from the price it had, and asking nothing.
    row_->SetFieldNumber(rows::kQuantity, 5);
    // 5 x 20 = 100: the new quantity at the old price, although the thread already offers 30.
    EXPECT_DOUBLE_EQ(Shown(*row_, rows::kValue), 100);
    EXPECT_FALSE(row_->Recalculate(&thread_));
    EXPECT_TRUE(thread_.Sent().empty());

    // Unfrozen, it refreshes again.
    row_->SetFieldText(rows::kFreezeWhenSold, L"0");
    row_->Recalculate(&thread_);
    EXPECT_EQ(thread_.CountOf(kRequestQuoteSnapshot), 1);
    // 5 x 30 = 150. The price set while the row was frozen is picked up now, because the frozen
    // passes left the old mark in place.
    EXPECT_DOUBLE_EQ(Shown(*row_, rows::kValue), 150);
}

}  // namespace
