#include "engine/providers/iqfeed/threads/iqfeed_sources.h"

#include <memory>

#include "engine/historic/thread/historic_source_profile.h"
#include "engine/providers/iqfeed/iqfeed_history_transfer.h"
#include "engine/providers/iqfeed/threads/iqfeed_pass_gate.h"
#include "engine/providers/iqfeed/threads/streaming_thread_iqfeed.h"

namespace {

constexpr int kIQFeedHistorySource = 1003;

}  // namespace

void RegisterIQFeedSources() {
    RegisterIQFeedStreamClass();
    InstallIQFeedHistoryTransfers();
    RegisterHistoricSourceProfile(kIQFeedHistorySource,
                                  {.gate = [] { return std::make_unique<CIQFeedPassGate>(); },
                                   .inFlightLimit = 15,
                                   .hasRolloverTime = true});
}
