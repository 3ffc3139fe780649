#include "engine/providers/tiingo/threads/tiingo_sources.h"

#include "engine/historic/thread/data_connection_table.h"
#include "engine/providers/tiingo/threads/data_connection_tiingo.h"
#include "engine/providers/tiingo/threads/streaming_thread_tiingo.h"
#include "engine/providers/tiingo/threads/streaming_thread_tiingo_ws.h"
#include "engine/streaming/stream_class_starters.h"

namespace {

constexpr int kTiingoRestSource = 5;
constexpr int kTiingoHistorySource = 1025;

}  // namespace

void RegisterTiingoSources() {
    RegisterQuoteStreamClass(kTiingoRestSource, &StartThreadWithSet<CStreamingThreadTiingo>);
    RegisterQuoteStreamClass(CjovWSocketsTiingo::kSourceId, &StartThread<CStreamingThreadTiingo_WS>);
    RegisterHistoricConnection(kTiingoHistorySource,
                               &MakeHistoricConnection<CDataConnectionTiingoHistorical>);
}
