#include "engine/indicators/calc_options.h"

#include "engine/options/global_options.h"

namespace {
std::int32_t LongOption(std::int32_t id, std::int32_t fallback) {
    const CGlobalOptions* options = GetGlobalOptions();
    return options ? options->GetLongOption(id) : fallback;
}
}  // namespace

std::int32_t CalcAtrPercentPeriods() {
    const std::int32_t periods = LongOption(kOptionAtrPercentPeriods, 20);
    return periods > 0 ? periods : 20;
}

std::int32_t CalcAdxMethod() { return LongOption(kOptionAdxMethod, 1) == 2 ? 2 : 1; }

bool CalcBollingerSampleDeviation() { return LongOption(kOptionBollingerDeviation, 0) == 1; }
