/*
 * Turns an indicator kind into a newly made calculator. One switch compares the kind with the type
 * id constants of the calculator classes and builds the matching class from the caller's parameter
 * block. The caller becomes the sole owner and works with the object through a CCalcBase pointer.
 * Nothing is cached, so two calls with the same kind and block give two separate objects. The ADX
 * method and the Bollinger deviation choice come from functions called here, not from the block,
 * so they are read at the moment of creation.
 */
#include "engine/indicators/calc_factory.h"

#include "engine/indicators/calc_adx.h"
#include "engine/indicators/calc_atr.h"
#include "engine/indicators/calc_atr_percent.h"
#include "engine/indicators/calc_bands.h"
#include "engine/indicators/calc_cci.h"
#include "engine/indicators/calc_connors.h"
#include "engine/indicators/calc_ema.h"
#include "engine/indicators/calc_flex_average.h"
#include "engine/indicators/calc_macd.h"
#include "engine/indicators/calc_median.h"
#include "engine/indicators/calc_options.h"
#include "engine/indicators/calc_psar.h"
#include "engine/indicators/calc_range.h"
#include "engine/indicators/calc_rsi.h"
#include "engine/indicators/calc_sma.h"
#include "engine/indicators/calc_statistics.h"
#include "engine/indicators/calc_stochastic.h"
#include "engine/indicators/calc_trend.h"
#include "engine/indicators/calc_trix.h"
#include "engine/indicators/calc_true_strength_index.h"
#include "engine/indicators/calc_volume.h"
#include "engine/indicators/calc_volume_flows.h"
#include "engine/indicators/calc_vortex.h"
#include "engine/indicators/calc_williams_r.h"
#include "engine/indicators/calc_window_measures.h"

// The case labels are compile-time constants, so two classes with the same type id in this switch
// stop the build instead of picking the wrong class at run time. A new class needs its header
// above and a case here; without the case its kind ends in the null of the default branch. As an
// example, kind 2 gives a CCalcEMA and kind 37 a CCalcFlexAve.
std::unique_ptr<CCalcBase> MakeCalculatorOfKind(std::int32_t kind, const CCalcParamBlock& block) {
    switch (kind) {
        case CCalcRSI::kTypeId:
            return std::make_unique<CCalcRSI>(block);
        case CCalcEMA::kTypeId:
            return std::make_unique<CCalcEMA>(block);
        case CCalcSMA::kTypeId:
            return std::make_unique<CCalcSMA>(block);
        case CCalcATR::kTypeId:
            return std::make_unique<CCalcATR>(block);
        case CCalcRange::kTypeId:
            return std::make_unique<CCalcRange>(block);
        case CCalcMACD::kTypeId:
            return std::make_unique<CCalcMACD>(block);
        case CCalcCCI::kTypeId:
            return std::make_unique<CCalcCCI>(block);
        // The braces are needed: without them the later case labels would jump past the
        // initialisation of adx, which C++ rejects.
        case CCalcADX::kTypeId: {
            auto adx = std::make_unique<CCalcADX>(block);
            // The method is set before the pointer leaves this function, so the caller cannot feed
            // a bar to a calculator that still lacks it.
            adx->SetMethod(CalcAdxMethod());
            // Returning the local converts it to a CCalcBase pointer and moves the ownership out,
            // with no copy of the calculator.
            return adx;
        }
        case CCalcStochastic::kTypeId:
            return std::make_unique<CCalcStochastic>(block);
        case CCalcWilliamsR::kTypeId:
            return std::make_unique<CCalcWilliamsR>(block);
        // CCalcPPO is declared next to CCalcMACD in calc_macd.h, which is why it has no include of
        // its own.
        case CCalcPPO::kTypeId:
            return std::make_unique<CCalcPPO>(block);
        case CCalcPSAR::kTypeId:
            return std::make_unique<CCalcPSAR>(block);
        case CCalcTrix::kTypeId:
            return std::make_unique<CCalcTrix>(block);
        case CCalcVortex::kTypeId:
            return std::make_unique<CCalcVortex>(block);
        case CCalcATRPercent::kTypeId:
            return std::make_unique<CCalcATRPercent>(block);
        case CCalcTrueStrengthIndex::kTypeId:
            return std::make_unique<CCalcTrueStrengthIndex>(block);
        case CCalcMedian::kTypeId:
            return std::make_unique<CCalcMedian>(block);
        case CCalcBollinger::kTypeId:
            return std::make_unique<CCalcBollinger>(block, CalcBollingerSampleDeviation());
        case CCalcKeltner::kTypeId:
            return std::make_unique<CCalcKeltner>(block);
        // Two type ids share one class. The kind is passed on as the first argument because the
        // class could not tell from the block alone which of the two was asked for.
        case CCalcStdDev::kTypeId:
        case CCalcStdDev::kPopulationTypeId:
            return std::make_unique<CCalcStdDev>(kind, block);
        case CCalcSQN::kTypeId:
            return std::make_unique<CCalcSQN>(block);
        case CCalcMean::kTypeId:
            return std::make_unique<CCalcMean>(block);
        case CCalcRateOfReturn::kTypeId:
            return std::make_unique<CCalcRateOfReturn>(block);
        case CCalcOnBalanceVolume::kTypeId:
            return std::make_unique<CCalcOnBalanceVolume>(block);
        case CCalcAveVolume::kTypeId:
            return std::make_unique<CCalcAveVolume>(block);
        case CCalcChaikinMoneyFlow::kTypeId:
            return std::make_unique<CCalcChaikinMoneyFlow>(block);
        case CCalcLSMA::kTypeId:
            return std::make_unique<CCalcLSMA>(block);
        case CCalcMaxLSMA::kTypeId:
            return std::make_unique<CCalcMaxLSMA>(block);
        case CCalcKaufmanER::kTypeId:
            return std::make_unique<CCalcKaufmanER>(block);
        case CCalcFractals::kTypeId:
            return std::make_unique<CCalcFractals>(block);
        case CCalcHistoricVolatility::kTypeId:
            return std::make_unique<CCalcHistoricVolatility>(block);
        case CCalcFlexAve::kTypeId:
            return std::make_unique<CCalcFlexAve>(block);
        case CCalcBalanceOfPower::kTypeId:
            return std::make_unique<CCalcBalanceOfPower>(block);
        case CCalcAroon::kTypeId:
            return std::make_unique<CCalcAroon>(block);
        case CCalcSuperTrend::kTypeId:
            return std::make_unique<CCalcSuperTrend>(block);
        case CCalcCHOP::kTypeId:
            return std::make_unique<CCalcCHOP>(block);
        case CCalcForceIndex::kTypeId:
            return std::make_unique<CCalcForceIndex>(block);
        case CCalcMoneyFlow::kTypeId:
            return std::make_unique<CCalcMoneyFlow>(block);
        case CCalcUDVR::kTypeId:
            return std::make_unique<CCalcUDVR>(block);
        case CCalcStreak::kTypeId:
            return std::make_unique<CCalcStreak>(block);
        case CCalcPercentRank::kTypeId:
            return std::make_unique<CCalcPercentRank>(block);
        case CCalcConnorsRSI::kTypeId:
            return std::make_unique<CCalcConnorsRSI>(block);
        // An unknown kind is reported by a null pointer, not by an exception, so a caller must
        // test the result before using it.
        default:
            return nullptr;
    }
}
