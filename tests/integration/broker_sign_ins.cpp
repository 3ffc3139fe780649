#include "tests/integration/broker_sign_ins.h"

#include <cmath>
#include <cstdint>

#include "engine/settings/global_options.h"
#include "engine/settings/option_ids.h"
#include "platform/win/clock.h"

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

}  // namespace jov::test
