#pragma once
// The gate of a source that may work whenever one of its settings says so (its token stored, its
// connection not failed); while it may not, every pass logs why.

#include <functional>
#include <utility>

#include "engine/historic/thread/historic_pass_gate.h"

class CSettingPassGate : public CHistoricPassGate {
  public:
    CSettingPassGate(std::function<bool()> open, const CString& closedLine)
        : open_(std::move(open)), closedLine_(closedLine) {}

    HistoricGate Decide(CHistoricGateSite& site) override {
        if (open_()) return HistoricGate::kOpen;
        site.GateLog(closedLine_);
        return HistoricGate::kClosed;
    }

  private:
    std::function<bool()> open_;
    CString closedLine_;
};
