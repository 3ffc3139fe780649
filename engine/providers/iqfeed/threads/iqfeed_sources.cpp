#include "engine/providers/iqfeed/threads/iqfeed_sources.h"

#include "engine/providers/iqfeed/threads/streaming_thread_iqfeed.h"

void RegisterIQFeedSources() { RegisterIQFeedStreamClass(); }
