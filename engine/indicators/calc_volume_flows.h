#pragma once
// Price moves weighed by volume: the force index (type 20), the money-flow ratio and index
// (type 34) and the up/down volume ratio with its slope (type 36).

#include <vector>

#include "engine/indicators/calc_base.h"
#include "engine/indicators/calc_window.h"

// An exponential average of the close's change times the volume.
class CCalcForceIndex : public CCalcBase {
  public:
    static constexpr std::int32_t kTypeId = 20;
    explicit CCalcForceIndex(const CCalcParamBlock& block);

    void Begin(bool saveState) override;
    void AddBar(double open, double close, double high, double low, double volume,
                std::int32_t date) override;
    std::int32_t GetLiveValue(std::int32_t fieldId, double& value) override;

  protected:
    std::span<const CCalcOutputIds> OutputIds() const override;

  private:
    double total_ = 0.0, alpha_ = 0.0, previous_ = 0.0;
    double force_ = 0.0;
};

// The flow of the typical price times volume on rising bars against falling bars over n bars.
class CCalcMoneyFlow : public CCalcBase {
  public:
    static constexpr std::int32_t kTypeId = 34;
    explicit CCalcMoneyFlow(const CCalcParamBlock& block);

    void Begin(bool saveState) override;
    void AddBar(double open, double close, double high, double low, double volume,
                std::int32_t date) override;
    void Finish() override;
    std::int32_t GetLiveValue(std::int32_t fieldId, double& value) override;

  protected:
    std::span<const CCalcOutputIds> OutputIds() const override;

  private:
    double previousTypical_ = 0.0;
    CCalcWindow positive_, negative_;
    double partialPositive_ = 0.0, partialNegative_ = 0.0;
    double ratio_ = 0.0, index_ = 0.0;
};

// The volume of up bars over the volume of down bars in n bars, and the slope of that ratio.
class CCalcUDVR : public CCalcBase {
  public:
    static constexpr std::int32_t kTypeId = 36;
    explicit CCalcUDVR(const CCalcParamBlock& block);

    void Begin(bool saveState) override;
    void AddBar(double open, double close, double high, double low, double volume,
                std::int32_t date) override;
    void Finish() override;
    std::int32_t GetLiveValue(std::int32_t fieldId, double& value) override;

  protected:
    std::span<const CCalcOutputIds> OutputIds() const override;

  private:
    CCalcWindow up_, down_, ratios_;
    double partialUp_ = 0.0, partialDown_ = 0.0;
    std::vector<double> scratch_;
    double ratio_ = 0.0, slope_ = 0.0;
};
