#include "tests/integration/broker_sign_ins.h"

#include "engine/options/global_options.h"
#include "engine/options/option_ids.h"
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

}  // namespace jov::test
