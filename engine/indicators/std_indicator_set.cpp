#include "engine/indicators/std_indicator_set.h"

#include <cmath>
#include <cwchar>

#include "engine/database/date_index.h"
#include "engine/database/rec_hist_data.h"
#include "engine/indicators/calc_adx.h"
#include "engine/indicators/calc_factory.h"
#include "engine/indicators/calc_options.h"

namespace {
// A parameter of a standard calculator: a setting with its default, or a fixed number when the
// setting id is 0.
struct Parameter {
    std::int32_t option = 0;
    std::int32_t value = 0;
};
constexpr Parameter Fixed(std::int32_t value) { return {0, value}; }

struct CalculatorSpec {
    std::int32_t kind;
    Parameter p[5];
};

// The calculators in the order they are built and fed.
enum : std::int32_t {
    kAtrPercent,
    kRsi,
    kStochRsi,
    kEmaX,
    kEmaY,
    kSmaX,
    kSmaY,
    kEma12,
    kEma26,
    kAtr,
    kRange,
    kMacd,
    kPpo,
    kTrix,
    kCci,
    kAdx,
    kLsma,
    kStochastic,
    kWilliamsR,
    kBollinger,
    kKaufmanEr,
    kPsar,
    kForceIndex,
    kFractals,
    kHistoricVolatility,
    kConnorsRsi,
    kStreak,
    kPercentRank,
    kKeltner,
    kVortex,
    kMoneyFlow,
    kTsi,
    kUdvr,
    kOnBalanceVolume,
    kAroon,
    kAveVolume,
    kSuperTrend,
    kChop,
    kCmbComposite,
    kChaikin,
    kBalanceOfPower,
    kFve,
    kCalculatorCount
};

// The MACD and PPO signal is always 9 bars, the ATR and range always 14, whatever the settings.
const CalculatorSpec kSpecs[kCalculatorCount] = {
    {33, {{164, 20}}},
    {1, {{58, 14}}},
    {52, {{460, 14}, {}, {}, {461, 0}, {462, 0}}},
    {2, {{36, 3}}},
    {2, {{44, 5}}},
    {3, {{37, 30}}},
    {3, {{45, 10}}},
    {2, {{38, 12}}},
    {2, {{39, 26}}},
    {4, {Fixed(14)}},
    {5, {Fixed(14)}},
    {7, {{38, 12}, {39, 26}, Fixed(9)}},
    {18, {{38, 12}, {39, 26}, Fixed(9)}},
    {21, {{148, 15}, {149, 9}}},
    {8, {{70, 20}}},
    {10, {{46, 14}}},
    {9, {{74, 25}, {}, {}, {}, {75, 0}}},
    {12, {{80, 14}, {81, 3}, {82, 3}}},
    {13, {{83, 14}}},
    {14, {{84, 20}, {85, 2}, {}, {}, {86, 0}}},
    {17, {{121, 10}, {}, {}, {}, {122, 0}}},
    {19, {{136, 2}, {137, 20}}},
    {20, {{138, 13}}},
    {22, {{152, 30}}},
    {23, {{153, 30}, {154, 252}}},
    {24, {{155, 3}, {156, 2}, {157, 100}}},
    {25, {Fixed(0)}},
    {26, {{157, 100}, {}, {}, {}, {158, 6}}},
    {29, {{159, 20}, {160, 10}, {161, 2}, {162, 0}}},
    {30, {{163, 14}}},
    {34, {{170, 14}}},
    {35, {{178, 25}, {179, 13}, {180, 7}}},
    {36, {{187, 50}}},
    {39, {Fixed(0)}},
    {38, {{199, 25}}},
    {6, {{226, 75}}},
    {40, {{246, 10}, {247, 2}, {248, 0}}},
    {44, {{299, 14}}},
    {48, {{325, 9}, {326, 3}, {327, 13}, {328, 33}}},
    {49, {{413, 20}}},
    {50, {{448, 14}, {}, {}, {449, 0}}},
    {51, {{453, 22}, {454, 1}, {455, 22}, {456, 0}}},
};

// Bar values of the ADX that are no output column.
constexpr std::int32_t kAdxBarMove = -1, kAdxBarRatio = -2;

struct ColumnSpec {
    const wchar_t* name;
    std::int32_t calculator;
    std::int32_t output;
};

const ColumnSpec kColumns[] = {
    {L"ATRPercent", kAtrPercent, 1},
    {L"AverageGain", kRsi, 1},
    {L"AverageLoss", kRsi, 2},
    {L"RelativeStrength", kRsi, 3},
    {L"RSI", kRsi, 4},
    {L"StochRSI", kStochRsi, 1},
    {L"Emax", kEmaX, 1},
    {L"Emay", kEmaY, 1},
    {L"Smax", kSmaX, 1},
    {L"Smay", kSmaY, 1},
    {L"Ema12", kEma12, 1},
    {L"Ema26", kEma26, 1},
    {L"TrueRange", kAtr, 1},
    {L"AverageTrueRange", kAtr, 2},
    {L"DWMRang", kRange, 1},
    {L"AverageDWMRange", kRange, 2},
    {L"macd", kMacd, 1},
    {L"macdTrigger", kMacd, 2},
    {L"SMATP", kCci, 1},
    {L"SMATPMD", kCci, 2},
    {L"CCI", kCci, 3},
    {L"ADX", kAdx, 4},
    {L"DX", kAdx, 3},
    {L"DMIpos", kAdx, 2},
    {L"DMIneg", kAdx, 1},
    {L"DMposneg", kAdx, kAdxBarMove},
    {L"DIposneg", kAdx, kAdxBarRatio},
    {L"LSMA", kLsma, 1},
    {L"StochasticFastK", kStochastic, 1},
    {L"StochasticFastDandFullK", kStochastic, 2},
    {L"StochasticSlowK", kStochastic, 3},
    {L"StochasticSlowD", kStochastic, 4},
    {L"StochasticFullD", kStochastic, 6},
    {L"WilliamsR", kWilliamsR, 1},
    {L"BollingerBandsUpper", kBollinger, 1},
    {L"BollingerBandsMiddle", kBollinger, 2},
    {L"BollingerBandsLower", kBollinger, 3},
    {L"BollingerBandsB", kBollinger, 4},
    {L"BollingerBandsWidth", kBollinger, 5},
    {L"BBjov2score", kBollinger, 6},
    {L"K2", kKaufmanEr, 1},
    {L"ppo", kPpo, 1},
    {L"ppoTrigger", kPpo, 2},
    {L"PSAR", kPsar, 1},
    {L"PSARLongShort", kPsar, 2},
    {L"ForceIndex", kForceIndex, 1},
    {L"trix", kTrix, 1},
    {L"trixTrigger", kTrix, 2},
    {L"FractalDimension", kFractals, 1},
    {L"HistoricVolatility", kHistoricVolatility, 1},
    {L"ConnorsRSI", kConnorsRsi, 1},
    {L"Streak", kStreak, 1},
    {L"PercentRank", kPercentRank, 1},
    {L"KeltnerUpper", kKeltner, 1},
    {L"KeltnerMiddle", kKeltner, 2},
    {L"KeltnerLower", kKeltner, 3},
    {L"VortexPositive", kVortex, 1},
    {L"VortexNegative", kVortex, 2},
    {L"oneyFlowRatio", kMoneyFlow, 1},
    {L"MoneyFlowIndex", kMoneyFlow, 2},
    {L"trueStrengthIndex", kTsi, 1},
    {L"trueStrengthSignal", kTsi, 2},
    {L"UDVR", kUdvr, 1},
    {L"UDVRSlope", kUdvr, 2},
    {L"OnBalanceVolume", kOnBalanceVolume, 1},
    {L"aroonUp", kAroon, 1},
    {L"aroonDown", kAroon, 2},
    {L"AveVolume", kAveVolume, 1},
    {L"SuperTrend", kSuperTrend, 1},
    {L"Chop", kChop, 1},
    {L"CMBComposite", kCmbComposite, 1},
    {L"CMBCompositeFast", kCmbComposite, 2},
    {L"CMBCompositeSlow", kCmbComposite, 3},
    {L"ChaikinMoneyFlow", kChaikin, 3},
    {L"BalanceOfPower", kBalanceOfPower, 1},
    {L"FVE", kFve, 1},
    {L"FVESlope", kFve, 2},
    {L"FVEAverage", kFve, 3},
    {L"FVEjov2score", kFve, 4},
};

std::int32_t ColumnNamed(const wchar_t* name) {
    for (std::int32_t column = 0; column < hist_columns::kCount; ++column)
        if (std::wcscmp(hist_columns::ColumnName(column), name) == 0) return column;
    return -1;
}

// The table columns of the column specs, resolved once (-1 for a name the tables lack).
const std::vector<std::int32_t>& SpecColumns() {
    static const std::vector<std::int32_t> columns = [] {
        std::vector<std::int32_t> list;
        for (const ColumnSpec& spec : kColumns) list.push_back(ColumnNamed(spec.name));
        return list;
    }();
    return columns;
}

std::int32_t ValueOf(const Parameter& parameter) {
    return parameter.option != 0 ? CalcOption(parameter.option, parameter.value) : parameter.value;
}
}  // namespace

CStdIndicatorSet::CStdIndicatorSet(CDateIndex* dateIndex) : dateIndex_(dateIndex) {
    standard_.reserve(kCalculatorCount);
    for (const CalculatorSpec& spec : kSpecs) {
        const CCalcParamBlock block{ValueOf(spec.p[0]), ValueOf(spec.p[1]), ValueOf(spec.p[2]),
                                    ValueOf(spec.p[3]), ValueOf(spec.p[4]), -1};
        standard_.push_back(MakeCalculatorOfKind(spec.kind, block));
    }
    auto& adx = static_cast<CCalcADX&>(*standard_[kAdx]);
    adx.SetMethod(CalcStdAdxMethod());
    // Each column reads its value where the calculator keeps it.
    const std::vector<std::int32_t>& columns = SpecColumns();
    sources_.reserve(columns.size());
    for (size_t i = 0; i < columns.size(); ++i) {
        const ColumnSpec& spec = kColumns[i];
        if (columns[i] < 0) continue;
        const CCalcBase& calculator = *standard_[static_cast<size_t>(spec.calculator)];
        const double* value = spec.output == kAdxBarMove    ? &adx.BarDirectionalMove()
                              : spec.output == kAdxBarRatio ? &adx.BarDirectionalRatio()
                                                            : &calculator.Output(spec.output);
        sources_.push_back({columns[i], value});
    }
    for (auto& calculator : standard_) {
        calculator->SetDateIndex(dateIndex_);
        calculator->Begin(false);
    }
}

void CStdIndicatorSet::AddCalculator(std::unique_ptr<CStdIndicatorCalculator> calculator) {
    calculators_.push_back(std::move(calculator));
}

void CStdIndicatorSet::AddBar(std::int32_t date, double open, double close, double high, double low,
                              double volume) {
    // The walk covers the symbol's whole history: the index is rebuilt from its first row, so a
    // day merged in between stored days is not left out.
    if (rows_ == 0 && dateIndex_) dateIndex_->Reset();
    ++rows_;
    // The change is taken from the bar before, whatever its close: a 0 close changes the price
    // by all it was, and the bar after it by all it is (a percentage of 0 has no meaning).
    priorClose_ = rows_ == 1 ? 0.0 : lastClose_;
    change_ = rows_ == 1 ? 0.0 : close - priorClose_;
    // The percentage is kept to two decimals, as it is shown.
    changePercent_ = priorClose_ != 0.0 ? std::round(change_ / priorClose_ * 10000.0) / 100.0 : 0.0;
    lastClose_ = close;
    if (dateIndex_) dateIndex_->AddDay(date, rows_);
    for (auto& calculator : standard_) calculator->AddBar(open, close, high, low, volume, date);
    for (auto& calculator : calculators_) calculator->AddBar(date, open, close, high, low, volume);
}

void CStdIndicatorSet::StoreResults(CVDBRecHistData& record) {
    record.Set(hist_columns::kPriorClose, priorClose_);
    record.Set(hist_columns::kChange, change_);
    record.Set(hist_columns::kChangePercent, changePercent_);
    for (const ColumnSource& source : sources_) {
        const double value = *source.value;
        // A value that is no number (a division by a flat window) is not stored.
        if (std::isfinite(value)) record.Set(source.column, value);
    }
    for (auto& calculator : calculators_) calculator->StoreResults(record);
}

void CStdIndicatorSet::FinishCalculators() {
    for (auto& calculator : standard_) calculator->Finish();
    for (auto& calculator : calculators_) calculator->Finish();
}
