#pragma once
// The gate of a source that may not work while one of its long settings holds a value (its token
// not stored, its connection failed); while it may not, every pass logs why.

#include <cstdint>

#include "engine/historic/thread/historic_options.h"
#include "engine/historic/thread/historic_pass_gate.h"

class CSettingPassGate : public CHistoricPassGate {
  public:
    CSettingPassGate(std::int32_t longSetting, std::int32_t closedValue, const CString& closedLine)
        : longSetting_(longSetting), closedValue_(closedValue), closedLine_(closedLine) {}

    HistoricGate Decide(CHistoricGateSite& site) override {
        if (jov::historic::LongOption(longSetting_) != closedValue_) return HistoricGate::kOpen;
        site.GateLog(closedLine_);
        return HistoricGate::kClosed;
    }

  private:
    std::int32_t longSetting_;
    std::int32_t closedValue_;
    CString closedLine_;
};
