#include "engine/providers/ib/threads/ib_sources.h"

#include <memory>

#include "engine/historic/thread/historic_source_profile.h"
#include "engine/providers/ib/threads/ib_pass_gate.h"
#include "engine/providers/ib/threads/streaming_thread_ib.h"

namespace {

constexpr int kIBHistorySource = 1004;

}  // namespace

void RegisterIBSources() {
    RegisterIBStreamClass();
    RegisterHistoricSourceProfile(kIBHistorySource, {.gate = [] { return std::make_unique<CIBPassGate>(); },
                                                     .inFlightLimit = 1,
                                                     .ownThreadPool = true,
                                                     .hasRolloverTime = true});
}
