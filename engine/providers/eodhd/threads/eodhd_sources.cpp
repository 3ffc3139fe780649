#include "engine/providers/eodhd/threads/eodhd_sources.h"

#include <cstdint>
#include <memory>

#include "engine/historic/thread/data_connection_table.h"
#include "engine/historic/thread/historic_source_profile.h"
#include "engine/historic/thread/provider_account_gate.h"
#include "engine/providers/eodhd/eodhd_historic_traits.h"
#include "engine/providers/eodhd/threads/data_connection_eodhd.h"
#include "engine/providers/eodhd/threads/eodhd_thread.h"
#include "engine/providers/eodhd/threads/streaming_thread_eodhd.h"
#include "engine/providers/eodhd/threads/streaming_thread_eodhd_ws.h"
#include "engine/streaming/stream_class_starters.h"

namespace {

constexpr int kEodhdPollingSource = 16;
constexpr int kEodhdHistorySource = 1031;

// Not 0 once the user's token is stored.
constexpr std::int32_t kOptionEodhdTokenStored = 262;

// The API key, without which its history answers nothing.
constexpr std::int32_t kEodhdKeySetting = 260;

}  // namespace

void RegisterEODHDSources() {
    RegisterEODHDHistoricTraits();
    RegisterQuoteStreamClass(kEodhdPollingSource, &StartThread<CStreamingThreadEODHD>);
    RegisterQuoteStreamClass(CjovWSocketsEODHD::kSourceId, &StartThread<CStreamingThreadEODHD_WS>);
    RegisterHistoricConnection(kEodhdHistorySource, &MakeHistoricConnection<CDataConnectionEODHDHistorical>);
    RegisterHistoricSourceProfile(
        kEodhdHistorySource,
        {.gate = [] { return std::make_unique<CProviderAccountGate>(kOptionEodhdTokenStored); },
         .inFlightLimit = 12,
         .tokenSetting = kEodhdKeySetting,
         .hasRolloverTime = true});
    RegisterEODHDUpdater();
}
