#include "engine/providers/tiingo/threads/tiingo_sources.h"

#include <cstdint>
#include <memory>

#include "engine/historic/thread/data_connection_table.h"
#include "engine/historic/thread/historic_source_profile.h"
#include "engine/historic/thread/setting_pass_gate.h"
#include "engine/providers/tiingo/threads/data_connection_tiingo.h"
#include "engine/providers/tiingo/threads/streaming_thread_tiingo.h"
#include "engine/providers/tiingo/threads/streaming_thread_tiingo_ws.h"
#include "engine/streaming/stream_class_starters.h"

namespace {

constexpr int kTiingoRestSource = 5;
constexpr int kTiingoHistorySource = 1025;

// Not 0 once the user's token is stored.
constexpr std::int32_t kOptionTiingoTokenStored = 204;

// The API token, without which its history answers nothing.
constexpr std::int32_t kTiingoTokenSetting = 203;

}  // namespace

void RegisterTiingoSources() {
    RegisterQuoteStreamClass(kTiingoRestSource, &StartThreadWithSet<CStreamingThreadTiingo>);
    RegisterQuoteStreamClass(CjovWSocketsTiingo::kSourceId, &StartThread<CStreamingThreadTiingo_WS>);
    RegisterHistoricConnection(kTiingoHistorySource,
                               &MakeHistoricConnection<CDataConnectionTiingoHistorical>);
    const auto tokenGate = [] {
        return std::make_unique<CSettingPassGate>(kOptionTiingoTokenStored, 0, L"No Tiingo Token");
    };
    RegisterHistoricSourceProfile(
        kTiingoHistorySource, {.gate = tokenGate, .inFlightLimit = 2, .tokenSetting = kTiingoTokenSetting});
}
