#include "engine/indicators/calc_median.h"

#include <algorithm>
#include <cmath>

#include "engine/core/number_helpers.h"

namespace {
constexpr CCalcOutputIds kIds[] = {{6118, 40084}};
constexpr int kDecimals = 5;

// The middle value of an ascending run, or the mean of its middle two.
double MiddleOf(const std::vector<double>& sorted) {
    const size_t middle = sorted.size() / 2;
    return sorted.size() % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2.0;
}
}  // namespace

CCalcMedian::CCalcMedian(const CCalcParamBlock& block) : CCalcBase(kTypeId, block) {
    outputCount = 1;
    outputs[0] = &median_;
    window_.Reset(p0);
    roundedWindow_.Reset(p0);
}

std::span<const CCalcOutputIds> CCalcMedian::OutputIds() const { return kIds; }

void CCalcMedian::Begin(bool save) {
    CCalcBase::Begin(save);
    window_.Reset(p0);
    roundedWindow_.Reset(p0);
    sortedRun_.clear();
    unorderedCount_ = 0;
    sortedRun_.reserve(static_cast<size_t>(std::max(p0, 1)));
}

double CCalcMedian::MedianOf(std::int32_t first, const double* extra) {
    sorted_.clear();
    for (std::int32_t i = first; i < window_.Size(); ++i)
        sorted_.push_back(RoundToDecimals(window_[i], kDecimals));
    if (extra) sorted_.push_back(RoundToDecimals(*extra, kDecimals));
    if (sorted_.empty()) return 0.0;
    std::sort(sorted_.begin(), sorted_.end());
    return MiddleOf(sorted_);
}

void CCalcMedian::TakeIntoSortedRun(double x) {
    const double rounded = RoundToDecimals(x, kDecimals);
    // A value that is no number has no place in an order: while the window holds one (or held
    // one on the previous bar), the run is sorted again from the window, as a full sort has it.
    const bool unordered = unorderedCount_ > 0 || std::isnan(rounded);
    const bool full = roundedWindow_.Full();
    const double oldest = full ? roundedWindow_[0] : 0.0;
    if (full && std::isnan(oldest)) --unorderedCount_;
    roundedWindow_.Push(rounded);
    if (std::isnan(rounded)) ++unorderedCount_;
    if (unordered) {
        sortedRun_.assign(roundedWindow_.Data(), roundedWindow_.Data() + roundedWindow_.Size());
        std::sort(sortedRun_.begin(), sortedRun_.end());
        return;
    }
    // The new value takes the place of the one that leaves (or a new place at the end), and
    // moves to its order by one shift of the values between: the windows are short, so the
    // shifts are plain loops rather than an erase and an insert.
    size_t at = sortedRun_.size();
    if (full)
        at = static_cast<size_t>(std::lower_bound(sortedRun_.begin(), sortedRun_.end(), oldest) -
                                 sortedRun_.begin());
    else
        sortedRun_.push_back(rounded);
    double* run = sortedRun_.data();
    const size_t count = sortedRun_.size();
    while (at > 0 && run[at - 1] > rounded) {
        run[at] = run[at - 1];
        --at;
    }
    while (at + 1 < count && run[at + 1] < rounded) {
        run[at] = run[at + 1];
        ++at;
    }
    run[at] = rounded;
}

void CCalcMedian::AddBar(double open, double close, double high, double low, double volume,
                         std::int32_t date) {
    StartBar();
    const double input = SelectInput(open, close, high, low, volume);
    window_.Push(input);
    TakeIntoSortedRun(input);
    median_ = 0.0;
    if (barCount > 1 && window_.Full()) median_ = MiddleOf(sortedRun_);
    EndBar(close, date);
}

std::int32_t CCalcMedian::GetLiveValue(std::int32_t field, double& value) {
    if (barCount < p0 || DailyOutputColumn(field) == 0) return CALC_OK;
    double input = 0.0;
    if (const std::int32_t status = LiveBarInput(input); status != CALC_OK) return status;
    // The newest n - 1 values and the live one.
    return AnswerLive(field, {MedianOf(window_.Full() ? 1 : 0, &input)}, value);
}
