#include "engine/providers/schwab/threads/schwab_sources.h"

#include <cstdint>
#include <memory>

#include "engine/historic/thread/broker_pass_gate.h"
#include "engine/historic/thread/data_connection_table.h"
#include "engine/historic/thread/historic_source_profile.h"
#include "engine/providers/schwab/schwab_historic_traits.h"
#include "engine/providers/schwab/threads/data_connection_schwab.h"
#include "engine/providers/schwab/threads/schwab_thread.h"
#include "engine/providers/schwab/threads/streaming_thread_schwab.h"
#include "engine/settings/global_options.h"

namespace {

constexpr int kSchwabStreamSource = 11;
constexpr int kSchwabHistorySource = 1028;

// The access token, without which its history answers nothing.
constexpr std::int32_t kSchwabTokenSetting = 419;

}  // namespace

void RegisterSchwabSources() {
    RegisterSchwabHistoricTraits();
    RegisterSchwabStreamClass();
    RegisterHistoricConnection(kSchwabHistorySource, &MakeHistoricConnection<CDataConnectionSchwabHistoric>);
    RegisterHistoricSourceProfile(
        kSchwabHistorySource,
        {.gate = [] { return std::make_unique<CBrokerPassGate>(&CGlobalOptions::GetSchwabInfo, true); },
         .inFlightLimit = 3,
         .tokenSetting = kSchwabTokenSetting,
         .hasRolloverTime = true});
    RegisterBackfillConnection(kSchwabStreamSource, &MakeBackfillConnection<CDataConnectionSchwabHistoric>);
    RegisterSchwabUpdater();
}
