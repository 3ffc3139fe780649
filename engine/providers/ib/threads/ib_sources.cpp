#include "engine/providers/ib/threads/ib_sources.h"

#include <memory>

#include "engine/historic/thread/historic_pass_gate.h"
#include "engine/providers/ib/threads/ib_pass_gate.h"
#include "engine/providers/ib/threads/streaming_thread_ib.h"

namespace {

constexpr int kIBHistorySource = 1004;

}  // namespace

void RegisterIBSources() {
    RegisterIBStreamClass();
    RegisterHistoricPassGate(kIBHistorySource, [] { return std::make_unique<CIBPassGate>(); });
}
