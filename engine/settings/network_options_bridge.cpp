#include "engine/settings/network_options_bridge.h"

#include "engine/net/net_settings.h"
#include "engine/settings/global_options.h"
#include "engine/settings/market_time_service.h"
#include "engine/settings/option_ids.h"

static_assert(jov::options::ids::kCaBundle == jov::net::kOptionCaBundle,
              "the network layer reads the CA bundle by this id");
static_assert(jov::options::ids::kListenerRedirectPage == jov::net::kOptionListenerRedirectPage,
              "the network layer reads the listener's redirect pages by these ids");

namespace {

class OptionsForNetworkLayer : public jov::net::INetOptionReader {
  public:
    CString GetStringOption(std::int32_t id) const override {
        CGlobalOptions* options = GetGlobalOptions();
        return options ? options->GetStringOption(id) : CString();
    }
    std::int32_t GetLongOption(std::int32_t id) const override {
        CGlobalOptions* options = GetGlobalOptions();
        return options ? options->GetLongOption(id) : 0;
    }
};

}  // namespace

void ConnectNetworkLayerToOptions() {
    static const OptionsForNetworkLayer reader;
    jov::net::SetNetOptionReader(&reader);
    jov::net::SetMarketDayTest([] {
        CGlobalOptions* options = GetGlobalOptions();
        // Without an options object there is no time reference yet: the market counts as open.
        return !options || options->GetMarketTime().IsWithinMarketDay();
    });
}
