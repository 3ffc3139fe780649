#pragma once
// One range statistic walked over a run of bars (highest and lowest values with their dates,
// draw-downs and draw-ups, averages, totals, deviations, median, rate of return, change):
// fed one bar at a time, it keeps its running state and its result.

#include <cstdint>
#include <vector>

class CRangeStatistic {
  public:
    // The daily id of a range statistic for any period's id (weekly -10000, monthly -20000);
    // 0 when the id is none.
    static std::int32_t DailyIdOf(std::int32_t fieldId);
    static bool IsRangeStatistic(std::int32_t fieldId) { return DailyIdOf(fieldId) != 0; }

    CRangeStatistic(std::int32_t fieldId, std::int32_t priceKind);

    void AddBar(std::int32_t date, double open, double high, double low, double close, double volume);
    double Result() const { return result_; }

  private:
    double Price(double open, double high, double low, double close) const;
    double Deviation(bool population) const;
    void Draw(bool down, bool maximum, bool resultIsDate, std::int32_t date, double price, double high,
              double low);
    void Extreme(double value, std::int32_t date, bool highest, bool resultIsDate);

    std::int32_t id_;
    std::int32_t priceKind_;
    std::int32_t n_ = 0;
    double running_ = 0.0;
    double largest_ = 0.0;
    double markDate_ = 0.0;
    double result_ = 0.0;
    std::vector<double> prices_;
};
