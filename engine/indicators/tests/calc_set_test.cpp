// A symbol's calculator set as the historical request code uses it: finding and sharing
// calculators, the deferred phase, one pass, and reading by position and by date.

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <memory>

#include "common/catalogue/field_catalog.h"
#include "engine/database/database.h"
#include "engine/database/date_index.h"
#include "engine/database/table_hist_calcs.h"
#include "engine/indicators/calc_ref_by_symbol.h"
#include "engine/indicators/calc_state_store.h"
#include "engine/indicators/tests/calc_test_support.h"
#include "engine/indicators/tests/fake_quote_router.h"
#include "engine/settings/global_options.h"
#include "platform/win/clock.h"

namespace jov::indicators::test {
namespace {

constexpr std::int32_t kDailySma = 40005;
constexpr std::int32_t kWeeklySma = 50005;
constexpr std::int32_t kDailyRsi = 40003;

class CalcSetTest : public ::testing::Test {
  protected:
    void SetUp() override {
        OpenLocalDatabase(&database_, CString(), 1);
        ASSERT_TRUE(database_.IsOpen());
        store_ = std::make_unique<CCalcStateStore>(std::make_unique<CVDBTableHistCalcs>(&database_));
        set_ = std::make_unique<CCalcRefBySymbol>(
            10000001, L"TEST", 1001, CCalcSetContext{catalog_.get(), &nextKey_, store_.get()}, &index_);
    }

    CCalcBase* Get(std::int32_t fieldId, CCalcParamBlock block, bool* created = nullptr) {
        bool made = false;
        const std::shared_ptr<CCalcBase> calculator =
            set_->GetOrCreateCalculator(L"TEST", fieldId, block, made);
        if (created) *created = made;
        return calculator.get();
    }

    // Feeds the bars to every new calculator of the set.
    std::int32_t Pass(const std::vector<TestBar>& bars) {
        set_->BeginAll();
        for (const TestBar& bar : bars)
            set_->AddBarToAll(bar.date, bar.open, bar.close, bar.high, bar.low, bar.volume);
        return set_->FinishAll();
    }

    std::unique_ptr<CFieldCatalog> catalog_ = std::make_unique<CFieldCatalog>();
    CVDBDatabase database_;
    std::unique_ptr<CCalcStateStore> store_;
    std::int32_t nextKey_ = 1;
    CDateIndex index_{1, L"TEST", 1001, nullptr};
    std::unique_ptr<CCalcRefBySymbol> set_;
};

TEST_F(CalcSetTest, EqualNumbersShareACalculatorAnotherInputCodeMakesASecond) {
    bool created = false;
    CCalcBase* sma = Get(kDailySma, {3, 0, 0, 0, 0, 1}, &created);
    ASSERT_NE(sma, nullptr);
    EXPECT_TRUE(created);
    EXPECT_EQ(Get(kDailySma, {3, 0, 0, 0, 0, 1}, &created), sma);
    EXPECT_FALSE(created);
    EXPECT_EQ(Get(kWeeklySma, {3, 0, 0, 0, 0, 1}), sma);  // same kind, another field id
    CCalcBase* other = Get(kDailySma, {3, 0, 0, 0, 2, 2}, &created);
    EXPECT_TRUE(created);
    EXPECT_NE(other, sma);
    EXPECT_NE(Get(kDailyRsi, {3, 0, 0, 0, 0, 1}), sma);  // another kind under the same numbers
    EXPECT_EQ(Get(kDailySma, {3, 0, 0, 0, 0, 1}), sma);  // found by key after the shortcut missed
    EXPECT_EQ(Get(99999999, {3, 0, 0, 0, 0, 1}), nullptr);
    EXPECT_EQ(set_->GetNewCount(), 3);
    EXPECT_EQ(sma->StateKey(), 1);
    EXPECT_EQ(other->StateKey(), 2);
}

TEST_F(CalcSetTest, ADeferredCalculatorAnswersPendingAndAsksOneLiveQuote) {
    FakeQuoteRouter quotes;
    quotes.Set(kQuoteLast, 5);
    CCalcBase* sma = Get(kDailySma, {3, 0, 0, 0, 0, 1});
    double value = -1;
    EXPECT_EQ(sma->GetValue(kDailySma, -1, value), CALC_PENDING);
    EXPECT_EQ(sma->GetValue(kDailySma, 45300, value), CALC_PENDING);
    EXPECT_EQ(sma->PendingRequests().size(), 2u);
    EXPECT_EQ(sma->GetValue(kDailySma, 0, value), CALC_PENDING);
    EXPECT_EQ(sma->GetValue(kDailySma, 0, value), CALC_PENDING);
    EXPECT_EQ(quotes.Requests(), 1);
    EXPECT_EQ(value, -1);
    EXPECT_EQ(Pass(CloseBars({1, 2, 3, 4})), 1);
    EXPECT_EQ(sma->GetValue(kDailySma, 0, value), CALC_OK);
    EXPECT_EQ(value, 4.0);
    EXPECT_TRUE(sma->PendingRequests().empty());
}

TEST_F(CalcSetTest, PopulationThenSampleDeviationUnderEqualNumbersAreTwoCalculators) {
    constexpr std::int32_t kDailyStdDevP = 40101, kDailyStdDev = 40038;
    CCalcBase* population = Get(kDailyStdDevP, {3, 0, 0, 0, 0, 1});
    CCalcBase* sample = Get(kDailyStdDev, {3, 0, 0, 0, 0, 1});
    ASSERT_NE(population, nullptr);
    ASSERT_NE(sample, nullptr);
    EXPECT_NE(population, sample);
    EXPECT_EQ(Pass(CloseBars({1, 2, 3})), 2);
    double value = -1;
    ASSERT_EQ(population->GetValue(kDailyStdDevP, -1, value), CALC_OK);
    EXPECT_NEAR(value, std::sqrt(2.0 / 3.0), 1e-12);
    ASSERT_EQ(sample->GetValue(kDailyStdDev, -1, value), CALC_OK);
    EXPECT_NEAR(value, 1.0, 1e-12);

    // Renewed after new bars, each stays what it was asked as.
    set_->InstantiateCalculators();
    Pass(CloseBars({1, 2, 3}));
    ASSERT_EQ(Get(kDailyStdDevP, {3, 0, 0, 0, 0, 1})->GetValue(kDailyStdDevP, -1, value), CALC_OK);
    EXPECT_NEAR(value, std::sqrt(2.0 / 3.0), 1e-12);
    ASSERT_EQ(Get(kDailyStdDev, {3, 0, 0, 0, 0, 1})->GetValue(kDailyStdDev, -1, value), CALC_OK);
    EXPECT_NEAR(value, 1.0, 1e-12);
}

TEST_F(CalcSetTest, ValuesByPositionAndByDate) {
    jov::Clock::SetFixed(std::chrono::sys_days(std::chrono::year(2024) / 3 / 1) + std::chrono::hours(12));
    CCalcBase* sma = Get(kDailySma, {1, 0, 0, 0, 0, 1});
    // Weekdays from Monday 2024-01-08 (45299) to Friday 2024-01-19 (45310); SMA(1) = the close.
    std::vector<TestBar> bars;
    double close = 10;
    for (std::int32_t day = 45299; day <= 45310; ++day)
        if (day % 7 != 0 && day % 7 != 1) bars.push_back({close, close, close, close, 0, day}), close += 1;
    EXPECT_EQ(Pass(bars), 1);
    const std::int32_t count = static_cast<std::int32_t>(bars.size());
    const struct {
        std::int32_t when;
        std::int32_t status;
        double value;
    } cases[] = {
        {-1, CALC_OK, 19},  // the newest bar
        {-2, CALC_OK, 18},
        {-(count - 1), CALC_OK, 11},  // the second bar
        {-count, CALC_NO_VALUE, 0},   // the first bar has no SMA(1) (0 is stored there)
        {-(count + 1), CALC_NO_VALUE, 0},
        {-(count + 2), CALC_NO_VALUE, 0},
        {45310, CALC_OK, 19},           // Friday
        {45311, CALC_OK, 19},           // Saturday: Friday's value
        {45305, CALC_OK, 14},           // Sunday 2024-01-14 gives Friday the 12th
        {45319, CALC_OK, 19},           // nine days after the last bar
        {45320, CALC_NO_VALUE, 0},      // ten days after
        {45352 + 1, CALC_NO_VALUE, 0},  // after today
        {45298, CALC_NO_VALUE, 0},      // before the first bar
        {500, CALC_NO_VALUE, 0},        // neither a date nor a position
    };
    for (const auto& c : cases) {
        double value = -1;
        const std::int32_t status = sma->GetValue(kDailySma, c.when, value);
        if (c.when == -count) {
            // The first bar's row exists and holds 0.
            EXPECT_EQ(status, CALC_OK) << c.when;
            EXPECT_EQ(value, 0.0) << c.when;
            continue;
        }
        EXPECT_EQ(status, c.status) << c.when;
        EXPECT_EQ(value, c.status == CALC_OK ? c.value : -1) << c.when;
    }
    double value = -1;
    EXPECT_EQ(sma->GetValue(kDailyRsi, -1, value), CALC_NO_VALUE);  // not an output of the class
    jov::Clock::ResetToReal();
}

TEST_F(CalcSetTest, LaterCalculatorsArePassedAloneAndRenewalReplacesComputedOnes) {
    CCalcBase* first = Get(kDailySma, {2, 0, 0, 0, 0, 1});
    EXPECT_EQ(Pass(CloseBars({1, 2, 3})), 1);
    CCalcBase* second = Get(kDailySma, {3, 0, 0, 0, 0, 2});
    EXPECT_EQ(Pass(CloseBars({10, 20, 30})), 1);
    double a = 0, b = 0;
    ASSERT_EQ(first->GetValue(kDailySma, -1, a), CALC_OK);
    ASSERT_EQ(second->GetValue(kDailySma, -1, b), CALC_OK);
    EXPECT_EQ(a, 2.5);  // from its own pass, not fed the second one
    EXPECT_EQ(b, 20.0);
    const std::int32_t oldKey = first->StateKey();
    set_->InstantiateCalculators();
    CCalcBase* renewed = Get(kDailySma, {2, 0, 0, 0, 0, 1});
    EXPECT_TRUE(renewed->IsDeferred());
    EXPECT_NE(renewed->StateKey(), oldKey);
    EXPECT_EQ(store_->LoadState(oldKey, 1, false), nullptr);  // the replaced state is gone
    EXPECT_EQ(Pass(CloseBars({1, 2, 3, 5})), 0);              // renewals are no new calculators
    ASSERT_EQ(renewed->GetValue(kDailySma, -1, a), CALC_OK);
    EXPECT_EQ(a, 4.0);
}

// A live-marked calculator takes today's bar from the real-time source of its historical source,
// or from the day source the user named for that source's group, asking the symbol as that
// source spells it; a renewal after new bars spells it once more from the set's own symbol.
TEST_F(CalcSetTest, TodaysBarComesFromTheDaySourceTheUserNamedWithItsSpelling) {
    CGlobalOptions options;
    options.Initialize();
    SetGlobalOptions(&options);
    FakeQuoteRouter quotes;
    quotes.Set(kQuoteLast, 5);
    const struct {
        std::int32_t setting;  // the "Alternative Day Source" of the source's group
        const wchar_t* named;
        std::int32_t historic;
        const wchar_t* symbol;
        std::int32_t liveSource;
        const wchar_t* liveSymbol;
    } cases[] = {
        {329, L"<UNUSED>", 1031, L"BRK.B.US", 16, L"BRK.B.US"},
        {329, L"EODHD", 1031, L"BRK.B.US", 16, L"BRK.B.US"},  // EODHD's own quote
        {329, L"TIINGO", 1031, L"BRK.B.US", 5, L"BRK.B"},
        {330, L"TIINGO", 1016, L"BHP", 5, L"BHP.AX"},
        {330, L"IQFEED", 1015, L"MSFT", 7, L"MSFT"},
        {378, L"TIINGO", 1001, L"MSFT", 5, L"MSFT"},
    };
    std::int32_t setKey = 10000100;
    for (const auto& c : cases) {
        SCOPED_TRACE(CString(c.named).ToUtf8() + " for " + std::to_string(c.historic));
        options.SetStringOption(c.setting, c.named);
        CDateIndex index{2, c.symbol, c.historic, nullptr};
        CCalcRefBySymbol set(++setKey, c.symbol, c.historic, {catalog_.get(), &nextKey_, store_.get()},
                             &index);
        bool created = false;
        std::shared_ptr<CCalcBase> sma =
            set.GetOrCreateCalculator(c.symbol, kDailySma, {3, 0, 0, 0, 0, 1}, created);
        ASSERT_NE(sma, nullptr);
        EXPECT_EQ(sma->LiveSource(), c.liveSource);
        EXPECT_EQ(sma->LiveSymbol(), CString(c.liveSymbol));
        double value = -1;
        sma->GetValue(kDailySma, 0, value);
        EXPECT_EQ(quotes.LastSymbol(), CString(c.liveSymbol));

        set.BeginAll();
        for (const TestBar& bar : CloseBars({1, 2, 3}))
            set.AddBarToAll(bar.date, bar.open, bar.close, bar.high, bar.low, bar.volume);
        set.FinishAll();
        set.InstantiateCalculators();
        sma = set.GetOrCreateCalculator(c.symbol, kDailySma, {3, 0, 0, 0, 0, 1}, created);
        EXPECT_EQ(sma->LiveSource(), c.liveSource);
        EXPECT_EQ(sma->LiveSymbol(), CString(c.liveSymbol));
    }
    SetGlobalOptions(nullptr);
}

TEST_F(CalcSetTest, ALongSymbolIsCutTo54Characters) {
    const CString longSymbol(std::wstring(60, L'X').c_str());
    CCalcRefBySymbol set(10000002, longSymbol, 1001, {}, nullptr);
    EXPECT_EQ(set.GetSymbol().GetLength(), 54);
}

}  // namespace
}  // namespace jov::indicators::test
