#pragma once
// The Tradier tests' fixture: options of their own with the Tradier API host pointed at a fake
// Tradier on 127.0.0.1 (TLS trusting the test CA), a 16-character client secret, the Tradier
// holder installed, empty Tradier status logs, and every wait recorded on a fixed clock.

#include <chrono>
#include <string>
#include <vector>

#include "engine/brokers/tests/broker_test_support.h"
#include "engine/core/shutdown_wait.h"
#include "engine/net/tests/net_test_env.h"
#include "engine/providers/tradier/tradier_info.h"
#include "engine/settings/option_ids.h"
#include "platform/win/clock.h"
#include "tests/support/peers/fake_http_server.h"

class TradierTest : public BrokerOptionsTest {
  protected:
    TradierTest() {
        namespace ids = jov::options::ids;
        jov::net::test::UseTestNetSettings();
        const std::string base = fake.BaseUrl();
        options_.SetStringOption(ids::kTradierApiHost,
                                 CString(std::wstring(base.begin(), base.end()).c_str()));
        options_.SetStringOption(ids::kTradierClientSecret, L"0123456789abcdef");
        InstallTradierHolder();
        holder = GetTradierHolder();
        for (int log : {13, 1002}) GetStatusLog(log)->Clear();
        jov::Clock::SetFixed(std::chrono::system_clock::now());
        SetShutdownWaitObserver([this](std::chrono::milliseconds wait) {
            waits.push_back(wait);
            jov::Clock::Advance(wait);
        });
    }
    ~TradierTest() override {
        SetShutdownWaitObserver({});
        jov::Clock::ResetToReal();
    }

    // A stored sign-in whose validity ends `validDays` from now.
    void StoreSignIn(double validDays) {
        options_.SetStringOption(405, L"AT1");
        options_.SetStringOption(431, L"RT1");
        SetDoubleOption(408, jov::Clock::OleNow() + validDays);
    }

    jov::test::FakeHttpServer fake{jov::test::FakeHttpServer::Scheme::Https};
    CTradierInfo* holder = nullptr;
    std::vector<std::chrono::milliseconds> waits;
};
