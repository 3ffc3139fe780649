#include "engine/providers/ib/threads/ib_sources.h"

#include "engine/providers/ib/threads/streaming_thread_ib.h"

void RegisterIBSources() { RegisterIBStreamClass(); }
