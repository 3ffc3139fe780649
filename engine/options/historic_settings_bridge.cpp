#include "engine/options/historic_settings_bridge.h"

#include "engine/historic/bars/historic_settings.h"
#include "engine/options/global_options.h"
#include "engine/options/market_time_service.h"

namespace {

class OptionsForHistoricLayers : public jov::historic::IHistoricSettings {
  public:
    std::int32_t GetLongSetting(std::int32_t id) const override {
        CGlobalOptions* options = GetGlobalOptions();
        return options ? options->GetLongOption(id) : -1;
    }
    double LocalMinusExchange() const override {
        CGlobalOptions* options = GetGlobalOptions();
        return options ? options->GetMarketTime().GetLocalMinusMarket() : 0.0;
    }
};

}  // namespace

void ConnectHistoricLayersToOptions() {
    static const OptionsForHistoricLayers reader;
    jov::historic::SetHistoricSettings(&reader);
}
