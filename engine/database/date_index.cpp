#include "engine/database/date_index.h"

#include <algorithm>

#include "engine/database/rec_hist_intraday.h"
#include "engine/database/selection.h"

namespace {
// A date falls back over at most this many days (a long holiday) to the bar before it.
constexpr int kDaysTried = 10;
}  // namespace

CDateIndex::CDateIndex(std::int32_t symbolNumber, const CString& symbol, std::int32_t historicSourceId,
                       CSymbolPeriodCache* cache)
    : symbolNumber_(symbolNumber), symbol_(symbol), historicSourceId_(historicSourceId), cache_(cache) {}

void CDateIndex::AddDay(std::int32_t day, std::int32_t position) {
    if (firstDay_ != -1 && day < firstDay_) {
        // A walk that starts again from an earlier day rebuilds the index.
        days_.clear();
        firstDay_ = -1;
        lastDay_ = -1;
    }
    if (lastDay_ != -1 && day <= lastDay_) return;
    const auto at = std::lower_bound(days_.begin(), days_.end(), day);
    if (at == days_.end() || *at != day) days_.insert(at, day);
    lastDay_ = day;
    lastPosition_ = position;
    if (firstDay_ == -1) firstDay_ = day;
}

void CDateIndex::Reset() {
    days_.clear();
    firstDay_ = -1;
    lastDay_ = -1;
    lastPosition_ = -1;
    loaded_ = false;
}

std::int32_t CDateIndex::FindDateIndex(std::int32_t day) const {
    for (int back = 0; back < kDaysTried; ++back) {
        const auto at = std::lower_bound(days_.begin(), days_.end(), day - back);
        if (at != days_.end() && *at == day - back)
            return Count() - 1 - static_cast<std::int32_t>(at - days_.begin());
    }
    return -1;
}

void CDateIndex::LoadDays(CVDBRecHistIntraday& record) {
    const std::int32_t count = record.GetSelection() ? record.GetSelection()->Count() : 0;
    for (std::int32_t position = 0; position < count && record.GoToSelectionItem(position); ++position)
        AddDay(record.RowDay(), position + 1);
    loaded_ = true;
}
