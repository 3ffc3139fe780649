#include "engine/providers/fmp/threads/fmp_sources.h"

#include <cstdint>
#include <memory>

#include "engine/historic/thread/data_connection_table.h"
#include "engine/historic/thread/historic_source_profile.h"
#include "engine/historic/thread/provider_account_gate.h"
#include "engine/providers/fmp/fmp_historic_traits.h"
#include "engine/providers/fmp/threads/data_connection_fmp.h"
#include "engine/providers/fmp/threads/fmp_thread.h"
#include "engine/providers/fmp/threads/streaming_thread_fmp.h"
#include "engine/providers/fmp/threads/streaming_thread_fmp_ws.h"
#include "engine/streaming/stream_class_starters.h"

namespace {

constexpr int kFmpPollingSource = 18;
constexpr int kFmpHistorySource = 1037;

// Not 0 once the user's token is stored.
constexpr std::int32_t kOptionFmpTokenStored = 263;

// The API key, without which its history answers nothing.
constexpr std::int32_t kFmpKeySetting = 261;

}  // namespace

void RegisterFMPSources() {
    RegisterFMPHistoricTraits();
    RegisterQuoteStreamClass(kFmpPollingSource, &StartThread<CStreamingThreadFMP>);
    RegisterQuoteStreamClass(CjovWSocketsFMP::kSourceId, &StartThread<CStreamingThreadFMP_WS>);
    RegisterHistoricConnection(kFmpHistorySource, &MakeHistoricConnection<CDataConnectionFMPHistorical>);
    RegisterHistoricSourceProfile(
        kFmpHistorySource,
        {.gate = [] { return std::make_unique<CProviderAccountGate>(kOptionFmpTokenStored); },
         .tokenSetting = kFmpKeySetting,
         .hasRolloverTime = true});
    RegisterFMPUpdater();
}
