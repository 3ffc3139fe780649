#pragma once
// Shared set-up of the network layer's tests: libcurl initialised once, TLS trusting only the
// test CA, and short time-outs so that a test against a silent peer ends quickly.

#include <gtest/gtest.h>

#include "engine/net/net_settings.h"
#include "tests/support/peers/test_certificates.h"

namespace jov::net::test {

inline void UseTestNetSettings(long lowSpeedTimeSeconds = 5) {
    static const bool initialised = [] {
        InitNetworkLayer();
        return true;
    }();
    (void)initialised;
    NetSettings settings;
    settings.caBundleFile = jov::test::TestPki().caFile.string();
    settings.connectTimeoutSeconds = 5;
    settings.lowSpeedTimeSeconds = lowSpeedTimeSeconds;
    SetNetSettings(settings);
}

// The largest answer a request takes, made small enough for a test to send past it.
inline void UseMaxAnswerBytes(std::size_t bytes) {
    NetSettings settings = GetNetSettings();
    settings.maxAnswerBytes = bytes;
    SetNetSettings(settings);
}

class NetTest : public ::testing::Test {
  protected:
    void SetUp() override { UseTestNetSettings(); }
};

}  // namespace jov::net::test
