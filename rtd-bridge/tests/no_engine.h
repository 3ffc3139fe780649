#pragma once
// An engine client that never reaches an engine: the bridge's ticks go on without answers.

#include "rtd-bridge/bridge_engine.h"

class CNoEngine final : public CBridgeEngine {
  public:
    bool Connect() override { return false; }
    bool IsConnected() const override { return false; }
    short PassMessage(long, const CString&, CString&, double&) override { return 0; }
    bool GetGroupInfo(CRequestArray&) override { return false; }
    void Disconnect() override {}
    bool IsEngineGone() const override { return false; }
};
