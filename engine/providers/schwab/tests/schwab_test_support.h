#pragma once
// The Schwab tests' fixture: options of their own with the Schwab settings pointed at a fake
// Schwab API on 127.0.0.1 (TLS trusting the test CA), the Schwab holder installed, and the
// recorded answers of tests/data/schwab.

#include <fstream>
#include <sstream>
#include <string>

#include "engine/brokers/tests/broker_test_support.h"
#include "engine/net/tests/net_test_env.h"
#include "engine/providers/schwab/schwab_info.h"
#include "engine/providers/schwab/schwab_request.h"
#include "engine/settings/option_ids.h"
#include "platform/win/clock.h"
#include "platform/win/text_convert.h"
#include "tests/support/peers/fake_http_server.h"

class SchwabTest : public BrokerOptionsTest {
  protected:
    static constexpr int kSchwabLog = 11;
    static constexpr const wchar_t* kAppSecret = L"Secret0123456789";

    SchwabTest() {
        jov::net::test::UseTestNetSettings();
        const std::string base = fake.BaseUrl();
        options_.SetStringOption(jov::options::ids::kSchwabApiHost,
                                 CString(base.substr(base.find("://") + 3).c_str()));
        options_.SetStringOption(jov::options::ids::kSchwabAppSecret, kAppSecret);
        InstallSchwabHolder();
        holder = GetSchwabHolder();
    }
    ~SchwabTest() override { jov::Clock::ResetToReal(); }

    void AnswerTokens(int status, const std::string& body) {
        fake.Route("/v1/oauth/token", jov::test::HttpAnswer::Text(status, body));
    }
    std::size_t Requests(const std::string& path) const {
        std::size_t count = 0;
        for (const auto& request : fake.Requests()) count += request.Path() == path;
        return count;
    }
    // A stored sign-in: a refresh token valid until `validDay` (a day number).
    void StoreSignIn(std::int32_t validDay) {
        options_.SetStringOption(420, L"R/1");
        options_.SetLongOption(424, validDay);
    }
    static jov::test::HttpAnswer Dropped() {
        jov::test::HttpAnswer answer;
        answer.dropWithoutAnswer = true;
        return answer;
    }
    static std::string Recorded(const std::string& name) {
        std::ifstream file(std::string(JOV_TEST_DATA_DIR) + "/schwab/" + name, std::ios::binary);
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    }

    jov::test::FakeHttpServer fake{jov::test::FakeHttpServer::Scheme::Https};
    CSchwabInfo* holder = nullptr;
};
