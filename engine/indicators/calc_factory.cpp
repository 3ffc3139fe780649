#include "engine/indicators/calc_factory.h"

#include "engine/indicators/calc_ema.h"
#include "engine/indicators/calc_rsi.h"
#include "engine/indicators/calc_sma.h"

std::unique_ptr<CCalcBase> MakeCalculatorOfKind(std::int32_t kind, const CCalcParamBlock& block) {
    switch (kind) {
        case CCalcRSI::kTypeId: return std::make_unique<CCalcRSI>(block);
        case CCalcEMA::kTypeId: return std::make_unique<CCalcEMA>(block);
        case CCalcSMA::kTypeId: return std::make_unique<CCalcSMA>(block);
        default: return nullptr;
    }
}
