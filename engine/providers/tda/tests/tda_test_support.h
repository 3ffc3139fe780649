#pragma once
// The TD Ameritrade tests' common ground: engine options with the API host on a fake server on
// 127.0.0.1, the token renewal of the REST client installed, the engine's clock stopped, and
// no failed renewals yet.

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/status_logs.h"
#include "engine/providers/tda/tda_connect_2019.h"
#include "engine/providers/tda/tda_token.h"
#include "engine/settings/global_options.h"
#include "engine/settings/network_options_bridge.h"
#include "engine/settings/option_ids.h"
#include "platform/win/clock.h"
#include "platform/win/tick_count.h"
#include "tests/support/peers/fake_http_server.h"

namespace jov::test {

inline CString WideText(const std::string& text) {
    return CString(std::wstring(text.begin(), text.end()).c_str());
}

inline std::string StatusLogText(int id) {
    CString text;
    GetStatusLog(id)->GetText(text);
    return text.ToUtf8();
}

// Polls until the condition holds or the time is up (bounded by the wall clock).
inline bool WaitFor(const std::function<bool()>& condition, int milliseconds = 10000) {
    const ULONGLONG deadline = GetTickCount64() + static_cast<ULONGLONG>(milliseconds);
    while (!condition()) {
        if (GetTickCount64() > deadline) return false;
        Sleep(10);
    }
    return true;
}

inline int CountOf(const std::string& text, const std::string& part) {
    int count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
}

class TdaTest : public ::testing::Test {
  protected:
    TdaTest() {
        // 2024-03-17 15:00 UTC: a Sunday, so that a first day of 2024-03-17 is in the month.
        jov::Clock::SetFixed(std::chrono::sys_days{std::chrono::March / 17 / 2024} + std::chrono::hours(15));
        options.Initialize();
        SetGlobalOptions(&options);
        ConnectNetworkLayerToOptions();
        options.SetStringOption(jov::options::ids::kTdaApiHost, WideText(server.BaseUrl() + "/"));
        ResetTdaRefreshFailures();
        SetTdaTokenRenewer(&RenewTdaAccessToken);
        for (int log : {9, 1005}) GetStatusLog(log)->Clear();
    }
    ~TdaTest() override {
        SetTdaTokenRenewer(nullptr);
        ResetTdaRefreshFailures();
        SetGlobalOptions(nullptr);
        jov::Clock::ResetToReal();
    }

    static int Today() { return static_cast<int>(std::floor(jov::Clock::OleNow())); }
    // A signed-in user whose access token has expired.
    void SignedInWithExpiredToken() {
        options.SetStringOption(267, L"old-access");
        options.SetStringOption(268, L"refresh-1");
        jov::Clock::Advance(std::chrono::minutes(26));
    }
    void AnswerTokens(const std::string& json) {
        server.Route("/v1/oauth2/token", jov::test::HttpAnswer::Text(200, json));
    }
    std::vector<std::string> Targets() const {
        std::vector<std::string> targets;
        for (const HttpRequestSeen& request : server.Requests()) targets.push_back(request.target);
        return targets;
    }

    FakeHttpServer server;
    CGlobalOptions options;
};

}  // namespace jov::test
