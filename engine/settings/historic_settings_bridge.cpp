#include "engine/settings/historic_settings_bridge.h"

#include "engine/model/bars/historic_settings.h"
#include "engine/settings/global_options.h"
#include "engine/settings/market_time.h"
#include "engine/settings/market_time_service.h"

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
    double UtcToExchangeTime(double utc) const override { return jov::options::ConvertUtcToMarketTime(utc); }
    std::int32_t GetRequiredHistory(std::int32_t fieldId, wchar_t period, std::int32_t start, std::int32_t p0,
                                    std::int32_t p1, std::int32_t p2, std::int32_t p3) const override {
        CGlobalOptions* options = GetGlobalOptions();
        return options ? options->GetLookbackStart(fieldId, period, start, p0, p1, p2, p3) : start;
    }
};

}  // namespace

void ConnectHistoricLayersToOptions() {
    static const OptionsForHistoricLayers reader;
    jov::historic::SetHistoricSettings(&reader);
}
