#pragma once
// The Tiingo tests' common ground: engine options pointing the REST base at a fake Tiingo
// server on 127.0.0.1 with a known key, an empty ticker directory, and the recorded answers.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "engine/core/status_logs.h"
#include "engine/providers/tiingo/tiingo_ticker_directory.h"
#include "engine/settings/global_options.h"
#include "engine/settings/network_options_bridge.h"
#include "engine/settings/option_ids.h"
#include "tests/support/peers/fake_http_server.h"

namespace jov::test {

inline constexpr const char* kTiingoKey = "tiingo-test-key-77";

inline std::string ReadTiingoFile(const std::string& name) {
    std::ifstream file(std::string(JOV_TEST_DATA_DIR) + "/tiingo/" + name);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

inline std::string StatusLogText(int id) {
    CString text;
    GetStatusLog(id)->GetText(text);
    return text.ToUtf8();
}

class TiingoTest : public ::testing::Test {
  protected:
    TiingoTest() {
        options.Initialize();
        SetGlobalOptions(&options);
        ConnectNetworkLayerToOptions();
        const std::string url = server.BaseUrl() + "/";
        options.SetStringOption(jov::options::ids::kTiingoApiHost,
                                CString(std::wstring(url.begin(), url.end()).c_str()));
        options.SetStringOption(203, CString(L"tiingo-test-key-77"));
        GetTiingoTickerDirectory().Clear();
        for (int log : {5, 20, 1025}) GetStatusLog(log)->Clear();
        server.Route("/tiingo/crypto", HttpAnswer::Text(200, ReadTiingoFile("crypto_list.json")));
    }
    ~TiingoTest() override {
        GetTiingoTickerDirectory().Clear();
        SetGlobalOptions(nullptr);
    }

    // Every request carried the key in its header and nowhere in its target.
    void ExpectKeyOnlyInHeaders() const {
        for (const HttpRequestSeen& request : server.Requests()) {
            EXPECT_EQ(request.Header("Authorization"), std::string("Token ") + kTiingoKey) << request.target;
            EXPECT_EQ(request.target.find(kTiingoKey), std::string::npos) << request.target;
        }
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
