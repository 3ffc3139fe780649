/*
 * Exercises the quote record through its public calls and checks what a request, a window message
 * or a grid item reads back. Most tests build a CQuote2 for a source number, store values by field
 * id and then let the record fill a CMemoryRequest. The source number picks the layout, so one
 * field id can have a slot in one record and none in another. Status, the requested mark and the
 * clock decide what is answered or reported, so the order of calls within a test matters. The
 * change sequence is not tied to one record, so tests compare it with a reading taken just before.
 */
#include "engine/quotes/quote2.h"

#include <cmath>
#include <limits>
#include <set>

#include <gtest/gtest.h>

#include "engine/core/date_helpers.h"
#include "engine/quotes/quote_change_sequence.h"
#include "engine/quotes/tests/quote_test_support.h"
#include "platform/win/clock.h"
#include "platform/win/window.h"

namespace {

using jov::test::CFakeQuoteSettings;
using jov::test::CMemoryRequest;
using Cell = CMemoryRequest::Cell;

// The provider-independent update skeleton with the given values.
bool Update(CQuote2& quote, std::initializer_list<std::pair<int, double>> values) {
    // Called on each use of the helper; a repeated call has no further effect on the counters. The
    // flag below starts false and is shared by all the fields, so one differing field is meant to
    // be enough for CompleteUpdate.
    quote.NoteFirstUpdate();
    bool changed = false;
    for (auto [field, value] : values) quote.SetValue(field, value, changed);
    // True means a change worth reporting: a record that nobody has requested returns false here
    // even though its values did change.
    return quote.CompleteUpdate(changed);
}

// Takes the calendar year and a month from 1 to 12, while std::tm counts years from 1900 and
// months from 0: 2024 and 3 are stored as 124 and 2.
void FixClock(int year, int month, int day, int hour, int minute, int second) {
    std::tm tm{};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    tm.tm_sec = second;
    // A negative value lets mktime work out whether daylight saving applies on that date; a plain
    // 0 could move a summer time by an hour.
    tm.tm_isdst = -1;
    // mktime reads the fields as local time, so the fixed clock shows the given hour in whatever
    // zone the test runs.
    jov::Clock::SetFixed(std::chrono::system_clock::from_time_t(std::mktime(&tm)));
}

// Each test gets its own settings object, so an option switched on in one test does not carry over
// into the next.
class QuoteRecordTest : public ::testing::Test {
  protected:
    CFakeQuoteSettings settings;
};

TEST(QuoteLayoutTest, SlotCountsPerSource) {
    struct Row {
        std::vector<int> sources;
        int primary, secondary;
    };
    // Sources in one row must have equal counts. The last row holds ids without a layout, 0 and -1
    // among them: they get an empty layout instead of a failure.
    const Row rows[] = {
        {{1, 4, 6}, 20, 11},
        {{2}, 37, 3},
        {{3}, 22, 21},
        {{5, 20}, 20, 2},
        {{7}, 39, 41},
        {{8, 1004}, 40, 13},
        {{9, 12}, 26, 51},
        {{11, 14}, 41, 57},
        {{13, 22}, 35, 14},
        {{16, 21}, 30, 40},
        {{17}, 44, 47},
        {{18, 19}, 31, 40},
        {{10, 15, 2000, 2005, 0, -1}, 0, 0},
    };
    for (const Row& row : rows) {
        for (int source : row.sources) {
            const CQuoteLayout& layout = CQuoteLayout::ForSource(source);
            EXPECT_EQ(layout.PrimaryCount(), row.primary) << "source " << source;
            EXPECT_EQ(layout.SecondaryCount(), row.secondary) << "source " << source;
            CQuote2 quote(nullptr, source);
            // The record must use the same layout as the lookup by source: for source 1 that is 20
            // + 11 = 31 slots.
            EXPECT_EQ(quote.GetLayout().SlotCount(), row.primary + row.secondary);
        }
    }
}

TEST(QuoteLayoutTest, EveryLayoutSharesTheFixedPositionsAndListsEachFieldOnce) {
    const int common[] = {135, 106, 100, 102, 103, 104, 105, 138, 209,
                          149, 101, 115, 107, 108, 140, 121, 122, 123};
    for (int source : {1, 2, 3, 5, 7, 8, 9, 11, 13, 16, 17, 18}) {
        const CQuoteLayout& layout = CQuoteLayout::ForSource(source);
        for (int slot = 0; slot < 18; ++slot) EXPECT_EQ(layout.SlotOf(common[slot]), slot) << source;
        // The secondary slots follow the primary ones directly. Source 1 has 20 primary slots, so
        // 109 sits in slot 20 and 114 in slot 21.
        EXPECT_EQ(layout.SlotOf(109), layout.PrimaryCount()) << source;
        EXPECT_EQ(layout.SlotOf(114), layout.PrimaryCount() + 1) << source;
        std::set<int> seen;
        for (int slot = 0; slot < layout.SlotCount(); ++slot) {
            EXPECT_TRUE(seen.insert(layout.FieldAt(slot)).second)
                << "source " << source << " field " << layout.FieldAt(slot) << " twice";
            // The lookup has to lead back to the same slot. A field listed twice would leave one
            // of its two slots out of reach.
            EXPECT_EQ(layout.SlotOf(layout.FieldAt(slot)), slot);
        }
    }
    // Schwab ends its secondary list after the TD Ameritrade ids with six of its own.
    const CQuoteLayout& schwab = CQuoteLayout::ForSource(14);
    // With 41 primary and 57 secondary slots the last slot is 97. The next check reads slot 91,
    // the 51st secondary one; source 9 has exactly 51, which leaves slots 92 to 97 for the extra
    // six.
    EXPECT_EQ(schwab.FieldAt(schwab.SlotCount() - 1), 118);
    EXPECT_EQ(schwab.FieldAt(schwab.PrimaryCount() + 50), 168);
}

TEST(QuoteRecordHelpersTest, EpochToOleDateTellsTheUnitBySize) {
    // 1.7e9 seconds are about 19675.93 days; adding 25569, the OLE date of 1 January 1970, gives
    // about 45244.93. The three larger inputs name the same moment in milliseconds, microseconds
    // and nanoseconds.
    const double seconds = EpochToOleDate(1'700'000'000.0);
    EXPECT_NEAR(seconds, 1'700'000'000.0 / 86400 + 25569, 1e-9);
    EXPECT_DOUBLE_EQ(EpochToOleDate(1'700'000'000'000.0), seconds);
    EXPECT_DOUBLE_EQ(EpochToOleDate(1'700'000'000'000'000.0), seconds);
    EXPECT_DOUBLE_EQ(EpochToOleDate(1'700'000'000'000'000'000.0), seconds);
    // Values up to and including 15000 give 0 instead of a date; 15001 is the first one converted,
    // to about 25569.17.
    EXPECT_EQ(EpochToOleDate(15000), 0.0);
    EXPECT_EQ(EpochToOleDate(0), 0.0);
    EXPECT_NEAR(EpochToOleDate(15001), 15001.0 / 86400 + 25569, 1e-12);
    // At a bound the smaller unit still applies; just above it the larger one.
    EXPECT_NEAR(EpochToOleDate(1.5e12), 1.5e12 / 86400 + 25569, 1e-3);
    // Read as milliseconds this is 1.5e9 + 2 seconds, a date near 42930. Read as seconds it would
    // land some 17 million days out.
    EXPECT_NEAR(EpochToOleDate(1.5e12 + 2000), (1.5e12 + 2000) / 1e3 / 86400 + 25569, 1e-6);
    EXPECT_NEAR(EpochToOleDate(1.6e15), 1.6e15 / 1e6 / 86400 + 25569, 1e-6);
    EXPECT_NEAR(EpochToOleDate(1.6e18), 1.6e18 / 1e9 / 86400 + 25569, 1e-6);
}

TEST_F(QuoteRecordTest, ConstructionCountsTheRecordInBothCounters) {
    // Construction raises both counters, and the first update lowers the second one again. The
    // repeated call must not take it down to -1.
    std::atomic<std::int32_t> counters[2] = {0, 0};
    {
        CQuote2 quote(counters, 1);
        EXPECT_EQ(counters[0].load(), 1);
        EXPECT_EQ(counters[1].load(), 1);
        quote.NoteFirstUpdate();
        quote.NoteFirstUpdate();
        EXPECT_EQ(counters[1].load(), 0) << "only the first update leaves the uninitialised count";
    }
    // The counters are optional: a null pointer must be accepted by the constructor and by the
    // first update alike.
    CQuote2 standAlone(nullptr, 1);
    standAlone.NoteFirstUpdate();
}

TEST_F(QuoteRecordTest, NewRecordAnswersBusyUntilItsFirstUpdate) {
    CQuote2 quote(nullptr, 1);
    quote.SetSymbol(L"MSFT");
    CMemoryRequest request(L"MSFT", 1, {100, 112, 101});
    // Filling a request also marks the record as requested, and the update further down can return
    // true only because of that.
    quote.FillRequest(request);
    EXPECT_EQ(request.GetStatus(), kAnswerNoDataYet);
    for (int row = 1; row <= 3; ++row) EXPECT_EQ(request.Answer(row).kind, Cell::kInt) << "row " << row;
    EXPECT_TRUE(quote.IsRequested());

    bool changed = false;
    // The text is stored outside the helper with a flag of its own, so the true result of the next
    // line comes from the two numbers.
    quote.SetText(112, L"Microsoft", changed);
    EXPECT_TRUE(Update(quote, {{100, 412.5}, {101, 1.25}}));
    request.Reset();
    request.SetStatus(4);  // the caller's header status stays as it was
    quote.FillRequest(request);
    EXPECT_EQ(request.GetStatus(), 4);
    EXPECT_EQ(request.Answer(1).kind, Cell::kDouble);
    EXPECT_EQ(request.Answer(1).d, 412.5);
    EXPECT_EQ(request.Answer(2).s, L"Microsoft");
    EXPECT_EQ(request.Answer(3).d, 1.25);
}

// Whatever a request could read differently moves the quote change sequence; reading and
// writing what is already there do not.
TEST_F(QuoteRecordTest, ChangesMoveTheQuoteChangeSequenceAndReadsDoNot) {
    CQuote2 quote(nullptr, 1);
    quote.SetSymbol(L"MSFT");
    bool changed = false;
    // Checks for a different number rather than for one step more, because a step such as a whole
    // update may move the sequence more than once.
    auto moves = [&](const char* what, auto&& step) {
        const std::uint32_t before = QuoteChangeSequence();
        step();
        EXPECT_NE(QuoteChangeSequence(), before) << what;
    };
    moves("a value", [&] { quote.SetValue(100, 412.5, changed); });
    moves("a text", [&] { quote.SetText(112, L"Microsoft", changed); });
    moves("the status", [&] { quote.SetStatus(kQuoteStatusNotFound); });
    moves("an update", [&] { Update(quote, {{100, 413}}); });

    // Read after all the moves, when field 100 holds 413 and the text is already stored, so both
    // writes below meet equal values.
    const std::uint32_t before = QuoteChangeSequence();
    quote.SetValue(100, 413, changed);
    quote.SetText(112, L"Microsoft", changed);
    CMemoryRequest request(L"MSFT", 1, {100, 112});
    quote.FillRequest(request);
    EXPECT_EQ(quote.GetValue(100), 413);
    EXPECT_EQ(QuoteChangeSequence(), before);
}

// Inside a change batch the changes of the thread move the sequence once, when the outermost
// batch ends; a batch without a change leaves it alone.
TEST_F(QuoteRecordTest, AChangeBatchMovesTheSequenceOnceAtItsEnd) {
    CQuote2 quote(nullptr, 1);
    bool changed = false;
    const std::uint32_t before = QuoteChangeSequence();
    {
        // Batches nest. The changes to 100, 101, 112 and 102 are held back until this outer one
        // ends, and then count as a single step.
        const CQuoteChangeBatch outer;
        quote.SetValue(100, 1, changed);
        {
            const CQuoteChangeBatch inner;
            quote.SetValue(101, 2, changed);
            quote.SetText(112, L"Name", changed);
        }
        EXPECT_EQ(QuoteChangeSequence(), before) << "the inner batch does not end the outer one";
        quote.SetValue(102, 3, changed);
        EXPECT_EQ(QuoteChangeSequence(), before);
    }
    EXPECT_EQ(QuoteChangeSequence(), before + 1);
    {
        const CQuoteChangeBatch unchanged;
        // The flag is already true when it is passed in here, yet the sequence stays put: it
        // follows the comparison with the stored value, not the caller's flag.
        quote.SetValue(100, 1, changed);
    }
    EXPECT_EQ(QuoteChangeSequence(), before + 1);
    quote.SetValue(100, 4, changed);
    EXPECT_EQ(QuoteChangeSequence(), before + 2) << "outside a batch every change moves it";
}

TEST_F(QuoteRecordTest, UpdatesBeforeTheFirstRequestChangeValuesButReportNothing) {
    CQuote2 quote(nullptr, 1);
    // Nobody has requested the record yet, so the result is false although 10 is stored and the
    // status moves to updated.
    EXPECT_FALSE(Update(quote, {{100, 10}}));
    EXPECT_EQ(quote.GetValue(100), 10);
    EXPECT_EQ(quote.GetStatus(), kQuoteStatusUpdated);
    CMemoryRequest request(L"X", 1, {100});
    // From here on the record counts as requested, so the next two results depend on the values
    // alone: 10 again is no change, 11 is one.
    quote.FillRequest(request);
    EXPECT_FALSE(Update(quote, {{100, 10}})) << "an equal value is no change";
    EXPECT_TRUE(Update(quote, {{100, 11}}));
}

TEST_F(QuoteRecordTest, EqualValuesDoNotChangeButNaNAlwaysDoes) {
    CQuote2 quote(nullptr, 1);
    bool changed = false;
    quote.SetValue(100, 5, changed);
    EXPECT_TRUE(changed);
    changed = false;
    quote.SetValue(100, 5, changed);
    EXPECT_FALSE(changed);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // NaN compares unequal even to itself, so an equality test sees a change on every store. Code
    // that sends NaN repeatedly will therefore report a change each time.
    quote.SetValue(100, nan, changed);
    EXPECT_TRUE(changed);
    changed = false;
    quote.SetValue(100, nan, changed);
    EXPECT_TRUE(changed);
    changed = false;
    quote.SetValue(999, 1, changed);
    quote.SetText(999, L"x", changed);
    EXPECT_FALSE(changed) << "fields without a slot or text field are ignored";
    // Stores the first number less the second: 7 - 2 = 5.
    quote.SetDifference(101, 7, 2, changed);
    EXPECT_EQ(quote.GetValue(101), 5);
}

TEST_F(QuoteRecordTest, TypicalPriceFollowsEveryStamp) {
    CQuote2 quote(nullptr, 16);
    // Field 209 is derived from these three: (10 + 12 + 8) / 3 = 10.
    Update(quote, {{100, 10}, {103, 12}, {104, 8}});
    EXPECT_DOUBLE_EQ(quote.GetValue(209), 10);
    // With one of the three at 0 the result is 0, not the average (10 + 12 + 0) / 3 = 7.33.
    Update(quote, {{104, 0}});
    EXPECT_EQ(quote.GetValue(209), 0);
}

TEST_F(QuoteRecordTest, NotFoundAnswersCodeFiveUntilDataComesAgain) {
    FixClock(2024, 3, 15, 10, 0, 0);
    CQuote2 quote(nullptr, 1);
    CMemoryRequest request(L"ZZZZ", 1, {100});
    // The request has to come first, since MarkNotFound reports its change only for a requested
    // record.
    quote.FillRequest(request);
    EXPECT_TRUE(quote.MarkNotFound()) << "a requested record reports the change";
    EXPECT_FALSE(quote.MarkNotFound()) << "already not found";
    request.Reset();
    quote.FillRequest(request);
    EXPECT_EQ(request.GetStatus(), kAnswerNotFound);
    EXPECT_EQ(request.Answer(1).kind, Cell::kInt);

    EXPECT_TRUE(Update(quote, {{100, 3}}));
    EXPECT_EQ(quote.GetStatus(), kQuoteStatusUpdated);
    // Stamped today: a not-found signal the same day changes nothing.
    jov::Clock::Advance(std::chrono::hours(3));
    // The clock now stands at 13:00 on the day of the update, so the fresh data outweighs the
    // signal. A further 24 hours move it to 16 March, where the same call succeeds.
    EXPECT_FALSE(quote.MarkNotFound());
    EXPECT_EQ(quote.GetStatus(), kQuoteStatusUpdated);
    jov::Clock::Advance(std::chrono::hours(24));
    EXPECT_TRUE(quote.MarkNotFound());
    EXPECT_EQ(quote.GetStatus(), kQuoteStatusNotFound);
    // Marking as not found also stamps field 135 with the current time. The exact comparison works
    // because the clock stands still.
    EXPECT_DOUBLE_EQ(quote.GetValue(135), GetLocalNow());
}

TEST_F(QuoteRecordTest, RowsWithoutSlotsAnswerZeroAndUnknownIdsCodeThree) {
    CQuote2 tiingo(nullptr, 5);
    Update(tiingo, {{100, 1}});
    // Three kinds of answer are mixed here: a number field without a slot gives a double 0, the
    // four ids after it give a short error code, and the last two still answer as a double and a
    // text.
    CMemoryRequest request(L"X", 5, {228, 127, 119, 212, 378, 1029, 299});
    tiingo.FillRequest(request);
    EXPECT_EQ(request.Answer(1).kind, Cell::kDouble) << "228 has no Tiingo slot";
    EXPECT_EQ(request.Answer(1).d, 0);
    for (int row : {2, 3, 4, 5}) {
        EXPECT_EQ(request.Answer(row).kind, Cell::kShort) << "row " << row;
        EXPECT_EQ(request.Answer(row).i, kAnswerFieldNotAvailable);
    }
    EXPECT_EQ(request.Answer(6).kind, Cell::kDouble);
    EXPECT_EQ(request.Answer(7).kind, Cell::kText);

    CQuote2 eTrade(nullptr, 3);
    bool changed = false;
    eTrade.SetValue(127, 5e9, changed);
    EXPECT_EQ(eTrade.GetValue(127), 5e9) << "E*Trade stores the market cap";
    // Takes the record out of its initial state, in which rows answer an int, so that the short
    // below really comes from field 127.
    Update(eTrade, {{100, 1}});
    CMemoryRequest capRequest(L"X", 3, {127});
    eTrade.FillRequest(capRequest);
    EXPECT_EQ(capRequest.Answer(1).kind, Cell::kShort) << "but it is never answered";
}

TEST_F(QuoteRecordTest, SourceFourAndSourcesWithoutLayoutAnswerZero) {
    CQuote2 four(nullptr, 4);
    // Source 4 has a layout of 31 slots like source 1, but its record holds no storage for them:
    // the slot pointer is null and SetValue is ignored without raising the flag.
    EXPECT_EQ(four.GetLayout().SlotCount(), 31);
    EXPECT_EQ(four.GetValueSlot(100), nullptr);
    bool changed = false;
    four.SetValue(100, 3, changed);
    EXPECT_FALSE(changed);
    // Since no value can be stored, the status is set directly to get past the busy answer.
    four.SetStatus(kQuoteStatusUpdated);
    CMemoryRequest request(L"X", 4, {100, 112});
    four.FillRequest(request);
    EXPECT_EQ(request.Answer(1).kind, Cell::kDouble);
    EXPECT_EQ(request.Answer(1).d, 0);

    CQuote2 none(nullptr, 15);
    none.SetStatus(kQuoteStatusUpdated);
    // Texts do not depend on number slots, so a record with an empty layout still keeps and
    // answers field 112.
    none.SetText(112, L"Named", changed);
    CMemoryRequest noneRequest(L"X", 15, {100, 112});
    none.FillRequest(noneRequest);
    EXPECT_EQ(noneRequest.Answer(1).d, 0);
    EXPECT_EQ(noneRequest.Answer(2).s, L"Named");
}

TEST_F(QuoteRecordTest, PseudoHistoryRowsAnswerBySelector) {
    // Set before the record is built, because the record is expected to have its history block
    // straight after construction.
    settings.longs[128] = 1;
    CQuote2 quote(nullptr, 1);
    quote.SetSymbol(L"IBM");
    ASSERT_TRUE(quote.HasPseudoHistory());
    bool changed = false;
    for (int day = 0; day < 8; ++day)
        quote.AddPseudoHistoryBar(45000 + day, 10 + day, 11 + day, 12 + day, 9 + day, 1000 + day, changed);
    EXPECT_TRUE(changed);
    quote.SetStatus(kQuoteStatusUpdated);
    // The row parameter counts back from the newest bar. Without one, row 1 gets day 7, date
    // 45007; -1 is day 6, where 11 + 6 = 17; -5 is day 2, volume 1002. Eight bars went in but only
    // six can be reached, so -6 fails, and so does the positive 1.
    CMemoryRequest request(L"IBM", 1, {198, 200, 203, 198, 198});
    request.SetRowParam(2, -1);
    request.SetRowParam(3, -5);
    request.SetRowParam(4, -6);
    request.SetRowParam(5, 1);
    quote.FillRequest(request);
    EXPECT_EQ(request.Answer(1).d, 45007);
    EXPECT_EQ(request.Answer(2).d, 17);
    EXPECT_EQ(request.Answer(3).d, 1002);
    EXPECT_EQ(request.Answer(4).i, kAnswerFieldNotAvailable);
    EXPECT_EQ(request.Answer(5).i, kAnswerFieldNotAvailable);

    // The option is still on, but a record of source 16 has no history block and answers the error
    // code.
    CQuote2 withoutBlock(nullptr, 16);
    withoutBlock.SetStatus(kQuoteStatusUpdated);
    CMemoryRequest other(L"IBM", 16, {198});
    withoutBlock.FillRequest(other);
    EXPECT_EQ(other.Answer(1).i, kAnswerFieldNotAvailable);
}

TEST(PseudoHistoryTest, SameDayBarsRefineTheNewestRow) {
    CPseudoHistory block;
    bool changed = false;
    AddPseudoHistoryBar(block, 0, 1, 1, 1, 1, 1, changed);
    EXPECT_FALSE(changed) << "a bar without a date is ignored";
    AddPseudoHistoryBar(block, 45000.4, 10, 11, 12, 9, 100, changed);
    changed = false;
    // The whole part of the date, 45000, matches the newest row, so the bar is merged into it. The
    // later time is taken over, the close goes from 11 to 11.5, the zero open is passed over and
    // the volume 90 does not replace 100.
    AddPseudoHistoryBar(block, 45000.5, 0, 11.5, 12, 0, 90, changed);
    EXPECT_TRUE(changed);
    EXPECT_EQ(block.values[CPseudoHistory::kDate][0], 45000.5);
    EXPECT_EQ(block.values[CPseudoHistory::kOpen][0], 10) << "a zero keeps the value";
    EXPECT_EQ(block.values[CPseudoHistory::kClose][0], 11.5);
    EXPECT_EQ(block.values[CPseudoHistory::kVolume][0], 100) << "the volume only grows";
    changed = false;
    AddPseudoHistoryBar(block, 45000.1, 10, 11.5, 12, 9, 100, changed);
    EXPECT_FALSE(changed) << "an earlier time the same day with the same values";
    EXPECT_EQ(block.values[CPseudoHistory::kDate][1], 0) << "nothing moved down";
}

TEST_F(QuoteRecordTest, SymbolAttributesBySource) {
    CQuote2 ib(nullptr, 8);
    // The bracketed parts go in order to the texts 113, 166 and 187, the last one in upper case.
    // The middle part CASH is what sets isForex.
    ib.SetSymbol(L"EUR[IDEALPRO,CASH,usd]");
    EXPECT_EQ(ib.GetText(113), L"IDEALPRO");
    EXPECT_EQ(ib.GetText(166), L"CASH");
    EXPECT_EQ(ib.GetText(187), L"USD");
    EXPECT_EQ(ib.isForex, 1);
    CQuote2 ibDefault(nullptr, 8);
    // Without brackets the text 113 falls back to SMART.
    ibDefault.SetSymbol(L"IBM");
    EXPECT_EQ(ibDefault.GetText(113), L"SMART");
    EXPECT_EQ(ibDefault.isForex, 0);

    struct Case {
        int source;
        const wchar_t* symbol;
        int kind, schwabClass, option;
    };
    // A slash alone does not decide the kind. In front it gives 2 for the bare /ES and 4 once more
    // characters follow; EUR/USD gives 3, while BAC/PRB, with its slash in the same place, stays
    // 0. schwabClass stays 0 in the rows for sources 9 and 12.
    const Case cases[] = {
        {9, L"MSFT_011924C100", 1, 0, 1},
        {9, L"/ES", 2, 0, 0},
        {9, L"/ESZ24", 4, 0, 0},
        {9, L".XYZ", 4, 0, 0},
        {9, L"EUR/USD", 3, 0, 0},
        {12, L"MSFT", 0, 0, 0},
        {14, L"AAPL  240119C00150000", 1, 4, 1},
        {14, L"/ES", 2, 5, 0},
        {11, L"EUR/USD", 3, 2, 0},
        {14, L"/ESZ24C5000", 4, 6, 0},
        {14, L"BAC/PRB", 0, 0, 0},
        {14, L"MSFT", 0, 0, 0},
    };
    for (const Case& c : cases) {
        CQuote2 quote(nullptr, c.source);
        quote.SetSymbol(c.symbol);
        EXPECT_EQ(quote.assetKind, c.kind) << c.source << " " << CString(c.symbol).ToUtf8();
        EXPECT_EQ(quote.schwabAssetClass, c.schwabClass) << CString(c.symbol).ToUtf8();
        EXPECT_EQ(quote.isOption, c.option) << CString(c.symbol).ToUtf8();
    }
}

TEST_F(QuoteRecordTest, AttachedWindowsHearAtMostOncePerSecond) {
    // With a running clock the first two updates could fall into different seconds and the count
    // would vary.
    FixClock(2024, 3, 15, 10, 0, 0);
    CWnd window;
    ASSERT_TRUE(window.Create(L"day quote"));
    CQuote2 quote(nullptr, 1);
    quote.AttachView(window);
    Update(quote, {{100, 1}});
    Update(quote, {{100, 2}});
    // The update to 2 fell into the same second as the first and posted nothing. After this second
    // the update to 3 posts again, which makes two messages in all.
    jov::Clock::Advance(std::chrono::seconds(1));
    Update(quote, {{100, 3}});
    Update(quote, {{100, 3}});  // no change, no message
    int updates = 0;
    MSG msg;
    while (PeekMessage(&msg, window, 0, 0, PM_REMOVE)) {
        EXPECT_EQ(msg.message, kMsgQuoteUpdated);
        EXPECT_EQ(msg.wParam, reinterpret_cast<WPARAM>(&quote));
        ++updates;
    }
    EXPECT_EQ(updates, 2);

    quote.removed = 1;
    // Lets the one-second limit run out, so the silence that follows can come only from the
    // removed flag.
    jov::Clock::Advance(std::chrono::seconds(1));
    Update(quote, {{100, 4}});
    EXPECT_FALSE(PeekMessage(&msg, window, 0, 0, PM_REMOVE)) << "a removed record stays quiet";
    quote.NotifyViewsOfRemoval();
    ASSERT_TRUE(PeekMessage(&msg, window, 0, 0, PM_REMOVE));
    // The removal message carries 0 instead of the record's address, so a window can tell it from
    // an update and must not treat wParam as a record.
    EXPECT_EQ(msg.wParam, 0u);
    quote.DetachView(window);
    EXPECT_FALSE(quote.HasViews());
}

}  // namespace

namespace {

// Offers the calls that FillGridItem makes on a grid's item. The counter tells a skipped write
// from one that stores the same value again.
struct GridItem {
    LONG field;
    COleVariant value;
    int sets = 0;
    LONG GetFieldId() const { return field; }
    const VARIANT& GetValue() const { return value; }
    void SetValue(const COleVariant& v) {
        value = v;
        ++sets;
    }
};

TEST_F(QuoteRecordTest, ATextIsEmptyUntilSetAndAgainOnceEmptied) {
    CQuote2 quote(nullptr, 16);
    bool changed = false;
    EXPECT_TRUE(quote.IsTextEmpty(112));
    quote.SetText(112, L"Apple", changed);
    EXPECT_FALSE(quote.IsTextEmpty(112));
    EXPECT_TRUE(quote.IsTextEmpty(113)) << "each text on its own";
    quote.SetText(113, L"NASDAQ", changed);
    // Storing the same text twice must not mean that it has to be emptied twice.
    quote.SetText(112, L"Apple", changed);
    quote.SetText(112, L"", changed);
    EXPECT_TRUE(quote.IsTextEmpty(112));
    EXPECT_FALSE(quote.IsTextEmpty(113));
    EXPECT_TRUE(quote.IsTextEmpty(100)) << "a number is no text";
}

TEST_F(QuoteRecordTest, GridItemsTakeNumbersOrTextsByTheCatalogue) {
    CQuote2 quote(nullptr, 16);
    quote.SetSymbol(L"AAPL.US");
    quote.SetCatalog(settings.GetFieldCatalog());
    bool changed = false;
    quote.SetValue(100, 189.5, changed);
    quote.SetText(112, L"Apple", changed);
    // The items start with an empty variant, so the first fill always differs and counts as one
    // write. Field 1000 answers the record's symbol without any SetText.
    GridItem price{100, COleVariant(), 0}, name{112, COleVariant(), 0}, symbol{1000, COleVariant(), 0};
    quote.FillGridItem(price);
    quote.FillGridItem(name);
    quote.FillGridItem(symbol);
    EXPECT_EQ(price.value.vt, VT_R8);
    EXPECT_EQ(price.value.dblVal, 189.5);
    EXPECT_EQ(CString(name.value.bstrVal), L"Apple");
    EXPECT_EQ(CString(symbol.value.bstrVal), L"AAPL.US");
    // The item already holds 189.5 and is left alone; only the new value 190 brings the count to
    // 2.
    quote.FillGridItem(price);
    EXPECT_EQ(price.sets, 1) << "an equal value is not set again";
    quote.SetValue(100, 190, changed);
    quote.FillGridItem(price);
    EXPECT_EQ(price.sets, 2);
}

}  // namespace
