/*
 * Sets the row width, appends rows from separate arguments and enlarges the flat array when rows
 * outgrow it.
 */
#include "engine/indicators/calc_base_data.h"

#include <algorithm>

CCalcBaseData::CCalcBaseData(std::int32_t outputCount, double created)
    : outputCount_(outputCount), width_(std::clamp(outputCount, 0, kMaxValuesPerRow)), created_(created) {}

void CCalcBaseData::AppendRow(double v0, double v1, double v2, double v3, double v4, double v5) {
    const double values[kMaxValuesPerRow] = {v0, v1, v2, v3, v4, v5};
    AppendRowFrom(values);
}

void CCalcBaseData::GrowTo(size_t capacity) {
    if (capacity <= capacity_) return;
    std::unique_ptr<double[]> grown(new double[capacity]);
    // Only the used_ values are copied; a row pointer taken before the growth dangles once values_
    // is replaced.
    std::copy(values_.get(), values_.get() + used_, grown.get());
    values_ = std::move(grown);
    capacity_ = capacity;
}
