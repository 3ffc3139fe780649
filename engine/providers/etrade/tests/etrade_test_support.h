#pragma once
// The E*Trade tests' fixture: options of their own with the E*Trade settings pointed at a fake
// E*Trade, TLS trusting the test CA, and the E*Trade holder installed.

#include "engine/brokers/tests/broker_test_support.h"
#include "engine/net/tests/net_test_env.h"
#include "engine/providers/etrade/etrade_info.h"
#include "engine/providers/etrade/tests/fake_etrade_server.h"
#include "engine/settings/option_ids.h"
#include "platform/win/clock.h"

class ETradeTest : public BrokerOptionsTest {
  protected:
    ETradeTest() {
        jov::net::test::UseTestNetSettings();
        jov::test::UseFakeETrade(options_, fake);
        InstallBrokerHolders();
        holder = GetETradeHolder();
    }
    ~ETradeTest() override { jov::Clock::ResetToReal(); }

    // A stored sign-in: the fake's access token, valid for `validDays` from now.
    void StoreSignIn(double validDays) {
        options_.SetStringOption(433, L"A1/x");
        options_.SetStringOption(435, L"AS1");
        SetDoubleOption(438, jov::Clock::OleNow() + validDays);
    }

    jov::test::FakeETradeServer fake;
    CETradeInfo* holder = nullptr;
};
