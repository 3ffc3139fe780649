#include "engine/providers/barchart/threads/barchart_sources.h"

#include "engine/historic/thread/data_connection_table.h"
#include "engine/historic/thread/historic_source_profile.h"
#include "engine/providers/barchart/threads/data_connection_barchart.h"
#include "engine/providers/barchart/threads/streaming_thread_barchart.h"
#include "engine/streaming/stream_class_starters.h"

namespace {

constexpr int kBarChartSource = 15;
constexpr int kBarChartHistorySource = 1029;

}  // namespace

void RegisterBarChartSources() {
    RegisterQuoteStreamClass(kBarChartSource, &StartThread<CStreamingThreadBarChart>);
    // No source list names BARCHART; its connection is registered as every other source's.
    RegisterHistoricConnection(kBarChartHistorySource,
                               &MakeHistoricConnection<CDataConnectionBarChartHistoric>);
    RegisterHistoricSourceProfile(kBarChartHistorySource, {.gate = {}, .inFlightLimit = 2});
}
