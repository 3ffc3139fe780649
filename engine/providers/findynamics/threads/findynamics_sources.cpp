#include "engine/providers/findynamics/threads/findynamics_sources.h"

#include "engine/providers/findynamics/findynamics_quote_set.h"
#include "engine/providers/findynamics/findynamics_symbol.h"
#include "engine/providers/findynamics/threads/streaming_thread_findynamics.h"
#include "engine/streaming/stream_class_starters.h"

void RegisterFinDynamicsSources() {
    RegisterFinDynamicsQuoteSet();
    RegisterQuoteStreamClass(kFinDynamicsSourceId, &StartThreadWithSet<CStreamingThreadFinDynamics>);
    RegisterFinDynamicsSymbols();
}
