#include "engine/indicators/std_indicator_set.h"

#include <cmath>

#include "engine/database/date_index.h"
#include "engine/database/rec_hist_data.h"

CStdIndicatorSet::CStdIndicatorSet(CDateIndex* dateIndex) : dateIndex_(dateIndex) {}

void CStdIndicatorSet::AddCalculator(std::unique_ptr<CStdIndicatorCalculator> calculator) {
    calculators_.push_back(std::move(calculator));
}

void CStdIndicatorSet::AddBar(std::int32_t date, double open, double close, double high, double low, double volume) {
    // The walk covers the symbol's whole history: the index is rebuilt from its first row, so a
    // day merged in between stored days is not left out.
    if (rows_ == 0 && dateIndex_) dateIndex_->Reset();
    ++rows_;
    priorClose_ = lastClose_;
    if (priorClose_ > 0.0 && close > 0.0) {
        change_ = close - priorClose_;
        // The percentage is kept to two decimals, as it is shown.
        changePercent_ = std::round(change_ / priorClose_ * 10000.0) / 100.0;
    } else {
        change_ = 0.0;
        changePercent_ = 0.0;
    }
    if (close > 0.0) lastClose_ = close;
    if (dateIndex_) dateIndex_->AddDay(date, rows_);
    for (auto& calculator : calculators_) calculator->AddBar(date, open, close, high, low, volume);
}

void CStdIndicatorSet::StoreResults(CVDBRecHistData& record) {
    record.Set(hist_columns::kPriorClose, priorClose_);
    record.Set(hist_columns::kChange, change_);
    record.Set(hist_columns::kChangePercent, changePercent_);
    for (auto& calculator : calculators_) calculator->StoreResults(record);
}

void CStdIndicatorSet::FinishCalculators() {
    for (auto& calculator : calculators_) calculator->Finish();
}
