#include "engine/indicators/calc_median.h"

#include <algorithm>

#include "engine/core/number_helpers.h"

namespace {
constexpr CCalcOutputIds kIds[] = {{6118, 40084}};
}

CCalcMedian::CCalcMedian(const CCalcParamBlock& block) : CCalcBase(kTypeId, block) {
    outputCount = 1;
    outputs[0] = &median_;
    window_.Reset(p0);
}

std::span<const CCalcOutputIds> CCalcMedian::OutputIds() const { return kIds; }

void CCalcMedian::Begin(bool save) {
    CCalcBase::Begin(save);
    window_.Reset(p0);
}

double CCalcMedian::MedianOf(std::int32_t first, const double* extra) {
    sorted_.clear();
    for (std::int32_t i = first; i < window_.Size(); ++i) sorted_.push_back(RoundToDecimals(window_[i], 5));
    if (extra) sorted_.push_back(RoundToDecimals(*extra, 5));
    if (sorted_.empty()) return 0.0;
    std::sort(sorted_.begin(), sorted_.end());
    const size_t middle = sorted_.size() / 2;
    return sorted_.size() % 2 ? sorted_[middle] : (sorted_[middle - 1] + sorted_[middle]) / 2.0;
}

void CCalcMedian::AddBar(double open, double close, double high, double low, double volume,
                         std::int32_t date) {
    StartBar();
    window_.Push(SelectInput(open, close, high, low, volume));
    median_ = 0.0;
    if (barCount > 1 && window_.Full()) median_ = MedianOf(0, nullptr);
    EndBar(close, date);
}

std::int32_t CCalcMedian::GetLiveValue(std::int32_t field, double& value) {
    if (barCount < p0 || DailyOutputColumn(field) == 0) return CALC_OK;
    double input = 0.0;
    if (const std::int32_t status = LiveBarInput(input); status != CALC_OK) return status;
    // The newest n - 1 values and the live one.
    return AnswerLive(field, {MedianOf(window_.Full() ? 1 : 0, &input)}, value);
}
