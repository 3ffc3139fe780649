#include "engine/providers/iqfeed/threads/iqfeed_sources.h"

#include "engine/providers/iqfeed/iqfeed_history_transfer.h"
#include "engine/providers/iqfeed/threads/streaming_thread_iqfeed.h"

void RegisterIQFeedSources() {
    RegisterIQFeedStreamClass();
    InstallIQFeedHistoryTransfers();
}
