#pragma once
// Shared pieces of the own data service's tests: a fake HTTPS service on 127.0.0.1 with the
// engine's options pointed at it, and the form bodies it receives, decoded.

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/net/tests/net_test_env.h"
#include "engine/settings/global_options.h"
#include "engine/settings/network_options_bridge.h"
#include "engine/settings/option_ids.h"
#include "tests/support/package_zip.h"
#include "tests/support/peers/fake_http_server.h"

namespace jov::test {

// The pairs of a form body, in order, values decoded.
inline std::vector<std::pair<std::string, std::string>> DecodeFormBody(const std::string& body) {
    std::vector<std::pair<std::string, std::string>> pairs;
    size_t start = body.empty() || body[0] != '&' ? 0 : 1;
    while (start < body.size()) {
        size_t end = body.find('&', start);
        if (end == std::string::npos) end = body.size();
        const std::string pair = body.substr(start, end - start);
        const size_t equals = pair.find('=');
        std::string value;
        const std::string raw = equals == std::string::npos ? "" : pair.substr(equals + 1);
        for (size_t i = 0; i < raw.size(); ++i) {
            if (raw[i] == '%' && i + 2 < raw.size()) {
                value += static_cast<char>(std::stoi(raw.substr(i + 1, 2), nullptr, 16));
                i += 2;
            } else {
                value += raw[i] == '+' ? ' ' : raw[i];
            }
        }
        pairs.emplace_back(pair.substr(0, equals), value);
        start = end + 1;
    }
    return pairs;
}

inline std::map<std::string, std::string> FormValues(const std::string& body) {
    std::map<std::string, std::string> values;
    for (auto& [key, value] : DecodeFormBody(body)) values.emplace(key, value);
    return values;
}

// The engine's options with the own data service's address at a fake HTTPS server.
class OwnDataServiceFixture {
  public:
    OwnDataServiceFixture() {
        jov::net::test::UseTestNetSettings();
        options.Initialize();
        SetGlobalOptions(&options);
        ConnectNetworkLayerToOptions();
        options.SetStringOption(jov::options::ids::kOwnDataHost, CString(server.BaseUrl()));
    }
    ~OwnDataServiceFixture() { SetGlobalOptions(nullptr); }

    FakeHttpServer server{FakeHttpServer::Scheme::Https};
    CGlobalOptions options;
};

}  // namespace jov::test
