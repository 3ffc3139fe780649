#include "tests/integration/broker_sign_ins.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/net/listener_port.h"
#include "engine/settings/global_options.h"
#include "engine/settings/option_ids.h"
#include "platform/win/clock.h"
#include "tests/support/peers/closed_port.h"

namespace jov::test {

namespace {

CString Wide(const std::string& text) { return CString(std::wstring(text.begin(), text.end()).c_str()); }

}  // namespace

void StoreTradierSignIn(CGlobalOptions& options, const std::string& apiBase, const std::string& streamBase) {
    options.SetStringOption(jov::options::ids::kTradierApiHost, Wide(apiBase));
    options.SetStringOption(jov::options::ids::kTradierStreamHost, Wide(streamBase));
    options.SetLongOption(411, 1);  // TRADIER and TRADIER2 in the quote sources
    options.SetLongOption(412, 1);  // TRADIER in the history sources
    options.SetStringOption(405, L"AT1");
    options.SetStringOption(431, L"RT1");
    SetDoubleOption(408, jov::Clock::OleNow() + 0.5);
    options.SetLongOption(414, 1);  // account data
}

void StoreSchwabSignIn(CGlobalOptions& options, const std::string& apiBase) {
    options.SetStringOption(jov::options::ids::kSchwabApiHost, Wide(apiBase.substr(apiBase.find("://") + 3)));
    options.SetStringOption(jov::options::ids::kSchwabAppSecret, L"Secret0123456789");
    options.SetStringOption(419, L"ACC1");
    options.SetStringOption(420, L"REF1");
    options.SetLongOption(424, static_cast<std::int32_t>(std::floor(jov::Clock::OleNow())) + 1);
}

std::vector<std::int32_t> OwnListenerPorts() {
    const std::vector<std::int32_t>& engines = jov::net::DefaultListenerPorts();
    std::vector<std::int32_t> ports;
    while (ports.size() < 5) {
        const std::int32_t port = jov::test::UnusedLocalPort();
        if (std::find(engines.begin(), engines.end(), port) == engines.end() &&
            std::find(ports.begin(), ports.end(), port) == ports.end())
            ports.push_back(port);
    }
    return ports;
}

void StoreListenerPorts(CGlobalOptions& options, const std::vector<std::int32_t>& ports) {
    CString text;
    for (const std::int32_t port : ports) text.AppendFormat(text.IsEmpty() ? L"%d" : L",%d", port);
    options.SetStringOption(jov::options::ids::kListenerPorts, text);
}

}  // namespace jov::test
