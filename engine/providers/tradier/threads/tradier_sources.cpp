#include "engine/providers/tradier/threads/tradier_sources.h"

#include <cstdint>
#include <memory>

#include "engine/historic/thread/broker_pass_gate.h"
#include "engine/historic/thread/data_connection_table.h"
#include "engine/historic/thread/historic_source_profile.h"
#include "engine/providers/tradier/threads/data_connection_tradier.h"
#include "engine/providers/tradier/threads/streaming_thread_tradier.h"
#include "engine/providers/tradier/threads/streaming_thread_tradier_ws.h"
#include "engine/providers/tradier/threads/tradier_thread.h"
#include "engine/providers/tradier/tradier_historic_traits.h"
#include "engine/settings/global_options.h"

namespace {

constexpr int kTradierHistorySource = 1002;

// The access token, without which its history answers nothing.
constexpr std::int32_t kTradierTokenSetting = 405;

}  // namespace

void RegisterTradierSources() {
    RegisterTradierHistoricTraits();
    RegisterTradierStreamClass();
    RegisterTradierWebSocketStreamClass();
    RegisterHistoricConnection(kTradierHistorySource,
                               &MakeHistoricConnection<CDataConnectionTradierHistoric>);
    RegisterHistoricSourceProfile(
        kTradierHistorySource,
        {.gate = [] { return std::make_unique<CBrokerPassGate>(&CGlobalOptions::GetTradierInfo, true); },
         .inFlightLimit = 8,
         .tokenSetting = kTradierTokenSetting,
         .hasRolloverTime = true});
    RegisterBackfillConnection(CjovWSocketsTradier::kSourceId,
                               &MakeBackfillConnection<CDataConnectionTradierHistoric>);
    RegisterTradierUpdater();
}
