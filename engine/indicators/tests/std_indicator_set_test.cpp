// The standard indicator set: its calculators and their settings, the change columns, the write
// rule of the indicator columns, and every indicator column of a row against the calculator
// that computes it on its own.

#include <gtest/gtest.h>

#include <cwchar>

#include "engine/database/rec_hist_data.h"
#include "engine/database/table_hist_data.h"
#include "engine/indicators/calc_adx.h"
#include "engine/indicators/calc_factory.h"
#include "engine/indicators/std_indicator_set.h"
#include "engine/indicators/tests/calc_test_support.h"
#include "engine/settings/global_options.h"

namespace jov::indicators::test {
namespace {

std::int32_t ColumnNamed(const wchar_t* name) {
    for (std::int32_t column = 0; column < hist_columns::kCount; ++column)
        if (std::wcscmp(hist_columns::ColumnName(column), name) == 0) return column;
    ADD_FAILURE() << "no column";
    return -1;
}

// Options that differ from every default, so that a calculator taking a fixed number shows it.
class StdSetOptions {
  public:
    StdSetOptions() {
        options_->Initialize();
        SetGlobalOptions(options_.get());
    }
    ~StdSetOptions() { SetGlobalOptions(nullptr); }
    CGlobalOptions& operator*() { return *options_; }

  private:
    std::unique_ptr<CGlobalOptions> options_ = std::make_unique<CGlobalOptions>();
};

TEST(StdIndicatorSetTest, FortyTwoCalculatorsInOrderWithFixedSignalAndRangePeriods) {
    StdSetOptions options;
    (*options).SetLongOption(38, 10);
    (*options).SetLongOption(39, 20);
    (*options).SetLongOption(58, 9);
    CStdIndicatorSet set(nullptr);
    const std::vector<std::int32_t> kinds = {33, 1,  52, 2,  2,  3,  3,  2,  2,  4,  5,  7,  18, 21,
                                             8,  10, 9,  12, 13, 14, 17, 19, 20, 22, 23, 24, 25, 26,
                                             29, 30, 34, 35, 36, 39, 38, 6,  40, 44, 48, 49, 50, 51};
    ASSERT_EQ(set.Calculators().size(), kinds.size());
    for (size_t i = 0; i < kinds.size(); ++i) EXPECT_EQ(set.Calculators()[i]->TypeId(), kinds[i]) << i;
    const auto params = [&](size_t i) { return set.Calculators()[i]->Params(); };
    EXPECT_EQ(params(1).p0, 9);
    EXPECT_EQ(params(7).p0, 10);
    EXPECT_EQ(params(8).p0, 20);
    for (const size_t macdOrPpo : {size_t{11}, size_t{12}}) {
        EXPECT_EQ(params(macdOrPpo).p0, 10);
        EXPECT_EQ(params(macdOrPpo).p1, 20);
        EXPECT_EQ(params(macdOrPpo).p2, 9);
    }
    EXPECT_EQ(params(9).p0, 14);
    EXPECT_EQ(params(10).p0, 14);
    EXPECT_EQ(params(38).p0, 9);
    EXPECT_EQ(params(38).p3, 33);
    EXPECT_EQ(params(41).p2, 22);
}

TEST(StdIndicatorSetTest, AdxSmoothingFollowsItsOwnSettingAndAnyOtherValueIsWilder) {
    const std::vector<TestBar> bars = WalkBars(80);
    std::vector<double> adx;
    for (const std::int32_t method : {2, 5, 1}) {
        StdSetOptions options;
        (*options).SetLongOption(227, 1);
        (*options).SetLongOption(48, method);
        CStdIndicatorSet set(nullptr);
        for (const TestBar& bar : bars)
            set.AddBar(bar.date, bar.open, bar.close, bar.high, bar.low, bar.volume);
        adx.push_back(set.Calculators()[15]->Output(4));
    }
    auto exponential = std::make_unique<CCalcADX>(PeriodBlock(14));
    exponential->SetMethod(2);
    RunPass(*exponential, bars);
    EXPECT_EQ(adx[0], Column(*exponential, 4).back());
    EXPECT_NE(adx[0], adx[2]);
    EXPECT_EQ(adx[1], adx[2]);
}

TEST(StdIndicatorSetTest, ChangeColumnsStartAtZeroAndKeepTwoDecimals) {
    CStdIndicatorSet set(nullptr);
    CVDBRecHistData first, second;
    set.AddBar(45300, 3, 3, 3, 3, 100);
    set.StoreResults(first);
    EXPECT_EQ(first.Get(hist_columns::kPriorClose), 0.0);
    EXPECT_EQ(first.Get(hist_columns::kChange), 0.0);
    EXPECT_EQ(first.Get(hist_columns::kChangePercent), 0.0);
    set.AddBar(45301, 4, 4, 4, 4, 100);
    set.StoreResults(second);
    EXPECT_EQ(second.Get(hist_columns::kPriorClose), 3.0);
    EXPECT_EQ(second.Get(hist_columns::kChange), 1.0);
    EXPECT_EQ(second.Get(hist_columns::kChangePercent), 33.33);
}

TEST(StdIndicatorSetTest, AZeroCloseIsAClose) {
    // Closes 5, 0, 4, 4: the change is always from the bar before; no percentage of a 0.
    const struct {
        double close, priorClose, change, changePercent;
    } bars[] = {{5, 0, 0, 0}, {0, 5, -5, -100}, {4, 0, 4, 0}, {4, 4, 0, 0}};
    CStdIndicatorSet set(nullptr);
    std::int32_t day = 45300;
    for (const auto& bar : bars) {
        SCOPED_TRACE(day - 45300);
        CVDBRecHistData row;
        set.AddBar(day++, 4, bar.close, 5, 0, 100);
        set.StoreResults(row);
        EXPECT_EQ(row.Get(hist_columns::kPriorClose), bar.priorClose);
        EXPECT_EQ(row.Get(hist_columns::kChange), bar.change);
        EXPECT_EQ(row.Get(hist_columns::kChangePercent), bar.changePercent);
    }
}

TEST(StdIndicatorSetTest, ColumnsChangeOnlyBeyondTheToleranceUnlessTheyHoldZero) {
    CVDBRecHistData record;
    const std::int32_t rsi = ColumnNamed(L"RSI");
    EXPECT_TRUE(record.Set(rsi, 5.0000004));
    EXPECT_FALSE(record.Set(rsi, 5.0000001));
    EXPECT_EQ(record.Get(rsi), 5.0000004);
    const std::int32_t cci = ColumnNamed(L"CCI");
    EXPECT_TRUE(record.Set(cci, 1e-9));
    EXPECT_EQ(record.Get(cci), 1e-9);
    EXPECT_TRUE(record.Set(hist_columns::kFveScore, -999.0));
    EXPECT_EQ(record.Get(hist_columns::kFveScore), -999.0);
}

// Every indicator column of the history tables with the calculator that computes it on its own
// (with the settings' defaults) and the output column it takes.
struct ColumnCase {
    const wchar_t* column;
    std::int32_t kind;
    CCalcParamBlock block;
    std::int32_t output;
};

const ColumnCase kColumnCases[] = {
    {L"ATRPercent", 33, {20}, 1},
    {L"AverageGain", 1, {14}, 1},
    {L"AverageLoss", 1, {14}, 2},
    {L"RelativeStrength", 1, {14}, 3},
    {L"RSI", 1, {14}, 4},
    {L"StochRSI", 52, {14}, 1},
    {L"Emax", 2, {3}, 1},
    {L"Emay", 2, {5}, 1},
    {L"Smax", 3, {30}, 1},
    {L"Smay", 3, {10}, 1},
    {L"Ema12", 2, {12}, 1},
    {L"Ema26", 2, {26}, 1},
    {L"TrueRange", 4, {14}, 1},
    {L"AverageTrueRange", 4, {14}, 2},
    {L"DWMRang", 5, {14}, 1},
    {L"AverageDWMRange", 5, {14}, 2},
    {L"macd", 7, {12, 26, 9}, 1},
    {L"macdTrigger", 7, {12, 26, 9}, 2},
    {L"SMATP", 8, {20}, 1},
    {L"SMATPMD", 8, {20}, 2},
    {L"CCI", 8, {20}, 3},
    {L"ADX", 10, {14}, 4},
    {L"DX", 10, {14}, 3},
    {L"DMIpos", 10, {14}, 2},
    {L"DMIneg", 10, {14}, 1},
    {L"LSMA", 9, {25}, 1},
    {L"StochasticFastK", 12, {14, 3, 3}, 1},
    {L"StochasticFastDandFullK", 12, {14, 3, 3}, 2},
    {L"StochasticSlowK", 12, {14, 3, 3}, 3},
    {L"StochasticSlowD", 12, {14, 3, 3}, 4},
    {L"StochasticFullD", 12, {14, 3, 3}, 6},
    {L"WilliamsR", 13, {14}, 1},
    {L"BollingerBandsUpper", 14, {20, 2}, 1},
    {L"BollingerBandsMiddle", 14, {20, 2}, 2},
    {L"BollingerBandsLower", 14, {20, 2}, 3},
    {L"BollingerBandsB", 14, {20, 2}, 4},
    {L"BollingerBandsWidth", 14, {20, 2}, 5},
    {L"BBjov2score", 14, {20, 2}, 6},
    {L"K2", 17, {10}, 1},
    {L"ppo", 18, {12, 26, 9}, 1},
    {L"ppoTrigger", 18, {12, 26, 9}, 2},
    {L"PSAR", 19, {2, 20}, 1},
    {L"PSARLongShort", 19, {2, 20}, 2},
    {L"ForceIndex", 20, {13}, 1},
    {L"trix", 21, {15, 9}, 1},
    {L"trixTrigger", 21, {15, 9}, 2},
    {L"FractalDimension", 22, {30}, 1},
    {L"HistoricVolatility", 23, {30, 252}, 1},
    {L"ConnorsRSI", 24, {3, 2, 100}, 1},
    {L"Streak", 25, {0}, 1},
    {L"PercentRank", 26, {100, 0, 0, 0, 6}, 1},
    {L"KeltnerUpper", 29, {20, 10, 2}, 1},
    {L"KeltnerMiddle", 29, {20, 10, 2}, 2},
    {L"KeltnerLower", 29, {20, 10, 2}, 3},
    {L"VortexPositive", 30, {14}, 1},
    {L"VortexNegative", 30, {14}, 2},
    {L"oneyFlowRatio", 34, {14}, 1},
    {L"MoneyFlowIndex", 34, {14}, 2},
    {L"trueStrengthIndex", 35, {25, 13, 7}, 1},
    {L"trueStrengthSignal", 35, {25, 13, 7}, 2},
    {L"UDVR", 36, {50}, 1},
    {L"UDVRSlope", 36, {50}, 2},
    {L"OnBalanceVolume", 39, {0}, 1},
    {L"aroonUp", 38, {25}, 1},
    {L"aroonDown", 38, {25}, 2},
    {L"AveVolume", 6, {75}, 1},
    {L"SuperTrend", 40, {10, 2}, 1},
    {L"Chop", 44, {14}, 1},
    {L"CMBComposite", 48, {9, 3, 13, 33}, 1},
    {L"CMBCompositeFast", 48, {9, 3, 13, 33}, 2},
    {L"CMBCompositeSlow", 48, {9, 3, 13, 33}, 3},
    {L"ChaikinMoneyFlow", 49, {20}, 3},
    {L"BalanceOfPower", 50, {14}, 1},
    {L"FVE", 51, {22, 1, 22}, 1},
    {L"FVESlope", 51, {22, 1, 22}, 2},
    {L"FVEAverage", 51, {22, 1, 22}, 3},
    {L"FVEjov2score", 51, {22, 1, 22}, 4},
};

TEST(StdIndicatorSetTest, EveryIndicatorColumnEqualsItsCalculatorAtTheSameBar) {
    const std::vector<TestBar> bars = WalkBars(260);
    std::vector<std::vector<double>> expected;
    for (const ColumnCase& c : kColumnCases) {
        auto calculator = MakeCalculatorOfKind(c.kind, c.block);
        ASSERT_TRUE(calculator);
        RunPass(*calculator, bars);
        expected.push_back(Column(*calculator, c.output));
    }
    auto adx = std::make_unique<CCalcADX>(PeriodBlock(14));
    CStdIndicatorSet set(nullptr);
    adx->Begin(false);
    const std::int32_t moveColumn = ColumnNamed(L"DMposneg"), ratioColumn = ColumnNamed(L"DIposneg");
    size_t checked = 0;
    for (size_t bar = 0; bar < bars.size(); ++bar) {
        const TestBar& b = bars[bar];
        set.AddBar(b.date, b.open, b.close, b.high, b.low, b.volume);
        adx->AddBar(b.open, b.close, b.high, b.low, b.volume, b.date);
        CVDBRecHistData row;
        set.StoreResults(row);
        for (size_t i = 0; i < std::size(kColumnCases); ++i) {
            const ColumnCase& c = kColumnCases[i];
            double want = expected[i][bar];
            if (c.output == 0) continue;
            const std::int32_t column = ColumnNamed(c.column);
            if (column == hist_columns::kBbScore || column == hist_columns::kFveScore)
                want = static_cast<std::int32_t>(want);
            if (!std::isfinite(want)) want = 0.0;  // not stored: the new row keeps no value
            EXPECT_EQ(row.Get(column), want) << "bar " << bar + 1 << " column " << i;
            ++checked;
        }
        EXPECT_EQ(row.Get(moveColumn), adx->BarDirectionalMove()) << bar + 1;
        EXPECT_EQ(row.Get(ratioColumn), adx->BarDirectionalRatio()) << bar + 1;
    }
    EXPECT_EQ(checked, std::size(kColumnCases) * bars.size());
}

TEST(StdIndicatorSetTest, AdxBarMoveIsTheNegatedDownMoveOrTheUpMove) {
    auto adx = std::make_unique<CCalcADX>(PeriodBlock(3));
    adx->Begin(false);
    adx->AddBar(10, 10, 12, 8, 0, 1);
    EXPECT_EQ(adx->BarDirectionalMove(), 0.0);
    adx->AddBar(10, 11, 13, 9, 0, 2);  // up 1, down -1, true range 4
    EXPECT_EQ(adx->BarDirectionalMove(), 1.0);
    EXPECT_EQ(adx->BarDirectionalRatio(), 0.25);
    adx->AddBar(10, 7, 12, 6, 0, 3);  // up -1, down 3, true range 6
    EXPECT_EQ(adx->BarDirectionalMove(), -3.0);
    EXPECT_EQ(adx->BarDirectionalRatio(), -0.5);
}

}  // namespace
}  // namespace jov::indicators::test
