#include "engine/providers/etrade/threads/etrade_sources.h"

#include <cstdint>
#include <memory>

#include "engine/historic/thread/broker_pass_gate.h"
#include "engine/historic/thread/data_connection_table.h"
#include "engine/historic/thread/historic_source_profile.h"
#include "engine/providers/etrade/threads/data_connection_etrade.h"
#include "engine/providers/etrade/threads/streaming_thread_etrade.h"
#include "engine/settings/global_options.h"

namespace {

constexpr int kETradeHistorySource = 1027;

// The access token, without which its history answers nothing.
constexpr std::int32_t kETradeTokenSetting = 433;

}  // namespace

void RegisterETradeSources() {
    RegisterETradeStreamClass();
    RegisterHistoricConnection(kETradeHistorySource, &MakeHistoricConnection<CDataConnectionETrade>);
    RegisterHistoricSourceProfile(
        kETradeHistorySource,
        {.gate = [] { return std::make_unique<CBrokerPassGate>(&CGlobalOptions::GetETradeInfo, false); },
         .inFlightLimit = 2,
         .tokenSetting = kETradeTokenSetting});
}
