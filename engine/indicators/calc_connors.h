#pragma once
// The run of consecutive up or down bars (type 25), the rank of the input among the previous n
// inputs (type 26) and Connors RSI (type 24), the mean of an RSI of the close, an RSI of the
// streak and the percent rank of the daily change.

#include "engine/indicators/calc_base.h"
#include "engine/indicators/calc_rsi.h"
#include "engine/indicators/calc_window.h"

class CCalcStreak : public CCalcBase {
  public:
    static constexpr std::int32_t kTypeId = 25;
    explicit CCalcStreak(const CCalcParamBlock& block);

    void AddBar(double open, double close, double high, double low, double volume,
                std::int32_t date) override;
    std::int32_t GetLiveValue(std::int32_t fieldId, double& value) override;

    double Streak() const { return streak_; }
    // The streak a next input x would give; 0 before any bar.
    double NextStreak(double x) const;

  protected:
    std::span<const CCalcOutputIds> OutputIds() const override;

  private:
    double streak_ = 0.0, previousInput_ = 0.0;
};

class CCalcPercentRank : public CCalcBase {
  public:
    static constexpr std::int32_t kTypeId = 26;
    explicit CCalcPercentRank(const CCalcParamBlock& block);

    void Begin(bool saveState) override;
    void AddBar(double open, double close, double high, double low, double volume,
                std::int32_t date) override;
    std::int32_t GetLiveValue(std::int32_t fieldId, double& value) override;

    double Rank() const { return rank_; }
    // The share in percent of the kept inputs strictly below x, counted against n.
    double RankOf(double x) const;
    double LastClose() const { return prevClose; }

  protected:
    std::span<const CCalcOutputIds> OutputIds() const override;

  private:
    CCalcWindow window_;
    double rank_ = 0.0;
};

class CCalcConnorsRSI : public CCalcBase {
  public:
    static constexpr std::int32_t kTypeId = 24;
    // p0 the price RSI period, p1 the streak RSI period, p2 the percent-rank look-back.
    explicit CCalcConnorsRSI(const CCalcParamBlock& block);

    void Begin(bool saveState) override;
    void AddBar(double open, double close, double high, double low, double volume,
                std::int32_t date) override;
    std::int32_t GetLiveValue(std::int32_t fieldId, double& value) override;

    // The Connors RSI a next close x would give (0 while the warm-up lasts); nothing changes.
    double NextConnors(double x) const;
    // The streak RSI a next close x would give.
    double NextStreakRsi(double x) const;
    std::int32_t WarmUp() const { return warmUp_; }

  protected:
    std::span<const CCalcOutputIds> OutputIds() const override;

  private:
    std::int32_t warmUp_;
    CCalcStreak streak_;
    CCalcPercentRank rank_;
    CCalcRSI priceRsi_, streakRsi_;
    double connors_ = 0.0;
};
