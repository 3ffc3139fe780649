#include "engine/providers/yahoo/threads/yahoo_sources.h"

#include <memory>

#include "engine/historic/thread/data_connection_table.h"
#include "engine/historic/thread/historic_source_profile.h"
#include "engine/providers/yahoo/threads/data_connection_yahoo.h"
#include "engine/providers/yahoo/threads/streaming_thread_yahoo.h"
#include "engine/providers/yahoo/threads/yahoo_pass_gate.h"
#include "engine/streaming/stream_class_starters.h"

namespace {

constexpr int kYahooStreamSource = 1;
constexpr int kYahooHistorySource = 1001;

}  // namespace

void RegisterYahooSources() {
    RegisterQuoteStreamClass(kYahooStreamSource, &StartThread<CStreamingThreadYahoo>);
    RegisterHistoricConnection(kYahooHistorySource,
                               &MakeHistoricConnection<CDataConnectionYahoo2017Historical>);
    RegisterHistoricSourceProfile(kYahooHistorySource,
                                  {.gate = [] { return std::make_unique<CYahooPassGate>(); },
                                   .inFlightLimit = 1,
                                   .hasRolloverTime = true});
}
