#include "engine/providers/barchart/threads/barchart_sources.h"

#include "engine/providers/barchart/threads/streaming_thread_barchart.h"
#include "engine/streaming/stream_class_starters.h"

namespace {

constexpr int kBarChartSource = 15;

}  // namespace

void RegisterBarChartSources() {
    RegisterQuoteStreamClass(kBarChartSource, &StartThread<CStreamingThreadBarChart>);
}
