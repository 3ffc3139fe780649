/*
 * Looks up calculator settings by number in the global options and narrows the results to values
 * the calculators can use.
 */
#include "engine/indicators/calc_options.h"

#include "engine/settings/global_options.h"

std::int32_t CalcOption(std::int32_t id, std::int32_t fallback) {
    const CGlobalOptions* options = GetGlobalOptions();
    return options ? options->GetLongOption(id) : fallback;
}

std::int32_t CalcAtrPercentPeriods() {
    // The fallback covers only absent options, so a loaded value of 0 or less is replaced
    // separately.
    const std::int32_t periods = CalcOption(kOptionAtrPercentPeriods, 20);
    return periods > 0 ? periods : 20;
}

std::int32_t CalcAdxMethod() { return CalcOption(kOptionAdxMethod, 1) == 2 ? 2 : 1; }

std::int32_t CalcStdAdxMethod() { return CalcOption(kOptionStdAdxMethod, 1) == 2 ? 2 : 1; }

bool CalcBollingerSampleDeviation() { return CalcOption(kOptionBollingerDeviation, 0) == 1; }
