#include "engine/quotes/quote_extra_history.h"

#include <algorithm>
#include <cmath>

#include "common/client/request_array.h"
#include "engine/core/date_helpers.h"
#include "engine/quotes/quote2.h"

void CQuote2ExtraHistory::AddValue(double x) {
    if (threshold_ > 0 && std::fabs(x - current_) < threshold_ / 1000.0) return;
    if (changeCount_ == -1) {
        changeCount_ = 0;
        current_ = x;
        currentTime_ = GetLocalNow();
        return;
    }
    if (std::fabs(x - current_) <= 0.000001) return;
    previousValues_.Append(current_);
    previousTimes_.Append(currentTime_);
    directions_.Append(x > current_ ? '+' : '-');
    current_ = x;
    ++changeCount_;
    currentTime_ = GetLocalNow();
}

CString CQuote2ExtraHistory::Directions(int n) const {
    int held = directions_.Count();
    int take = std::min(n, held);
    CString text;
    for (int i = held - take; i < held; ++i) text.AppendChar(static_cast<wchar_t>(directions_.At(i)));
    return text;
}

void CQuote2ExtraHistory::FillRow(CRequestArray& request, int row) const {
    const LONG n = request.GetRowParam(row);
    const int held = previousValues_.Count();
    auto number = [&](double value) { request.SetAnswerNumber(row, value); };
    auto code = [&](short value) { request.SetAnswerShort(row, value); };

    if (n == 0) return number(current_);
    if (n == -1000) {
        bool down = directions_.Count() > 0 && directions_.FromNewest(1) == '-';
        return number(down ? -current_ : current_);
    }
    if (n >= -20 && n <= -1) {
        int k = -n;
        return k <= held ? number(previousValues_.FromNewest(k)) : code(kAnswerNoHistoryValue);
    }
    if ((n >= 1 && n <= 20) || n == 1000) {
        if (directions_.Count() == 0) return code(kAnswerNoHistoryValue);
        return request.SetAnswerText(row, Directions(n == 1000 ? kCapacity : n));
    }
    if (n >= -1019 && n <= -1001) {
        // The k-th previous value, signed by the change that had led into it: the direction
        // recorded one change earlier. The oldest value held has none and stays unsigned.
        int k = -(n + 1000);
        if (k > held) return code(kAnswerNoHistoryValue);
        double value = previousValues_.FromNewest(k);
        bool down = k + 1 <= directions_.Count() && directions_.FromNewest(k + 1) == '-';
        return number(down ? -value : value);
    }
    if (n == -2000) return number(currentTime_);
    if (n >= -2020 && n <= -2001) {
        int k = -(n + 2000);
        return k <= previousTimes_.Count() ? number(previousTimes_.FromNewest(k))
                                           : code(kAnswerNoHistoryValue);
    }
    code(kAnswerFieldNotAvailable);
}
