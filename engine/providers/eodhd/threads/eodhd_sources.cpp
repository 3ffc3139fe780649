#include "engine/providers/eodhd/threads/eodhd_sources.h"

#include "engine/historic/thread/data_connection_table.h"
#include "engine/providers/eodhd/eodhd_historic_traits.h"
#include "engine/providers/eodhd/threads/data_connection_eodhd.h"
#include "engine/providers/eodhd/threads/eodhd_thread.h"
#include "engine/providers/eodhd/threads/streaming_thread_eodhd.h"
#include "engine/providers/eodhd/threads/streaming_thread_eodhd_ws.h"
#include "engine/streaming/stream_class_starters.h"

namespace {

constexpr int kEodhdPollingSource = 16;
constexpr int kEodhdHistorySource = 1031;

}  // namespace

void RegisterEODHDSources() {
    RegisterEODHDHistoricTraits();
    RegisterQuoteStreamClass(kEodhdPollingSource, &StartThread<CStreamingThreadEODHD>);
    RegisterQuoteStreamClass(CjovWSocketsEODHD::kSourceId, &StartThread<CStreamingThreadEODHD_WS>);
    RegisterHistoricConnection(kEodhdHistorySource, &MakeHistoricConnection<CDataConnectionEODHDHistorical>);
    RegisterEODHDUpdater();
}
