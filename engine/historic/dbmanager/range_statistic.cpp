#include "engine/historic/dbmanager/range_statistic.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr std::int32_t kDailyIds[] = {10021, 10022, 10034, 10035, 10036, 10037, 10038, 10039, 10044, 10045,
                                      10046, 10047, 10054, 10055, 10056, 10057, 10071, 10072, 10090, 10091,
                                      10105, 10159, 10162, 10168, 10175, 10176, 10177, 10178};

double RoundTo5(double x) { return std::round(x * 100000.0) / 100000.0; }
}  // namespace

std::int32_t CRangeStatistic::DailyIdOf(std::int32_t fieldId) {
    for (std::int32_t offset : {0, 10000, 20000}) {
        const std::int32_t daily = fieldId - offset;
        if (std::find(std::begin(kDailyIds), std::end(kDailyIds), daily) != std::end(kDailyIds)) return daily;
    }
    return 0;
}

CRangeStatistic::CRangeStatistic(std::int32_t fieldId, std::int32_t priceKind)
    : id_(DailyIdOf(fieldId)), priceKind_(priceKind) {}

double CRangeStatistic::Price(double open, double high, double low, double close) const {
    switch (priceKind_) {
        case 1:
            return open;
        case 2:
            return low;
        case 3:
            return high;
        case 4:
            return (high + low + close) / 3.0;
        case 5:
            return (open + high + low + close) / 4.0;
        default:
            return close;
    }
}

double CRangeStatistic::Deviation(bool population) const {
    const auto n = static_cast<double>(prices_.size());
    if (prices_.size() < 2) return 0.0;
    double mean = 0.0;
    for (double p : prices_) mean += p;
    mean /= n;
    double squares = 0.0;
    for (double p : prices_) squares += (p - mean) * (p - mean);
    return std::sqrt(squares / (population ? n : n - 1.0));
}

// Highest: c = value when value > c. Lowest: the first bar sets c, later bars when value < c.
void CRangeStatistic::Extreme(double value, std::int32_t date, bool highest, bool resultIsDate) {
    const bool take = highest ? value > running_ : (n_ == 1 || value < running_);
    if (!take) return;
    running_ = value;
    result_ = resultIsDate ? date : value;
}

void CRangeStatistic::Draw(bool down, bool maximum, bool resultIsDate, std::int32_t date, double price,
                           double high, double low) {
    // Draw-downs compare the low with the running highest price for the price kinds that have
    // a low of their own, draw-ups the high with the running lowest.
    const bool ownSide = down ? (priceKind_ == 1 || priceKind_ == 3 || priceKind_ == 4 || priceKind_ == 5)
                              : (priceKind_ == 1 || priceKind_ == 2 || priceKind_ == 4 || priceKind_ == 5);
    const double v = ownSide ? (down ? low : high) : price;
    double move = 0.0;
    if (running_ != 0.0) move = down ? (1.0 - v / running_) * 100.0 : (v / running_ - 1.0) * 100.0;
    const bool newExtreme = n_ == 1 || (down ? price > running_ : price < running_);
    if (maximum) {
        if (move > largest_) {
            largest_ = move;
            markDate_ = date;
        }
        result_ = resultIsDate ? markDate_ : largest_;
        if (newExtreme) running_ = price;
        return;
    }
    result_ = resultIsDate ? markDate_ : move;
    if (newExtreme) {
        running_ = price;
        markDate_ = date;
    }
}

void CRangeStatistic::AddBar(std::int32_t date, double open, double high, double low, double close,
                             double volume) {
    ++n_;
    const double price = Price(open, high, low, close);
    const bool first = n_ == 1;
    switch (id_) {
        case 10021:
            Extreme(close, date, true, false);
            break;
        case 10022:
            Extreme(close, date, false, false);
            break;
        case 10034:
            Extreme(high, date, true, false);
            break;
        case 10035:
            Extreme(low, date, false, false);
            break;
        case 10036:
            Extreme(high, date, true, true);
            break;
        case 10037:
            Extreme(low, date, false, true);
            break;
        case 10038:
            Extreme(close, date, true, true);
            break;
        case 10039:
            Extreme(close, date, false, true);
            break;
        case 10044:
            Extreme(volume, date, true, false);
            break;
        case 10045:
            Extreme(volume, date, false, false);
            break;
        case 10046:
            Extreme(volume, date, true, true);
            break;
        case 10047:
            Extreme(volume, date, false, true);
            break;
        case 10054:
            Draw(true, false, false, date, price, high, low);
            break;
        case 10175:
            Draw(true, false, true, date, price, high, low);
            break;
        case 10055:
            Draw(true, true, false, date, price, high, low);
            break;
        case 10177:
            Draw(true, true, true, date, price, high, low);
            break;
        case 10056:
            Draw(false, false, false, date, price, high, low);
            break;
        case 10176:
            Draw(false, false, true, date, price, high, low);
            break;
        case 10057:
            Draw(false, true, false, date, price, high, low);
            break;
        case 10178:
            Draw(false, true, true, date, price, high, low);
            break;
        case 10071:
            running_ += volume;
            result_ = running_ / n_;
            break;
        case 10072:
            result_ = running_ += volume;
            break;
        case 10090:
        case 10168:
            if (first) {
                running_ = close;
                result_ = 0.0;
            } else if (id_ == 10168) {
                result_ = close - running_;
            } else {
                result_ = running_ > 0.0 && close > 0.0 ? (close - running_) / running_ * 100.0 : 0.0;
            }
            break;
        case 10105:
            running_ += price;
            result_ = running_ / n_;
            break;
        case 10091:
        case 10162:
            prices_.push_back(price);
            result_ = Deviation(id_ == 10162);
            break;
        case 10159: {
            const double rounded = RoundTo5(price);
            prices_.insert(std::upper_bound(prices_.begin(), prices_.end(), rounded), rounded);
            const size_t count = prices_.size();
            result_ = count % 2 ? prices_[count / 2] : (prices_[count / 2 - 1] + prices_[count / 2]) / 2.0;
            break;
        }
        default:
            break;
    }
}
