#include "engine/providers/iqfeed/threads/iqfeed_sources.h"

#include <memory>

#include "engine/historic/thread/historic_pass_gate.h"
#include "engine/providers/iqfeed/iqfeed_history_transfer.h"
#include "engine/providers/iqfeed/threads/iqfeed_pass_gate.h"
#include "engine/providers/iqfeed/threads/streaming_thread_iqfeed.h"

namespace {

constexpr int kIQFeedHistorySource = 1003;

}  // namespace

void RegisterIQFeedSources() {
    RegisterIQFeedStreamClass();
    InstallIQFeedHistoryTransfers();
    RegisterHistoricPassGate(kIQFeedHistorySource, [] { return std::make_unique<CIQFeedPassGate>(); });
}
