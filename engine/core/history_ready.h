#pragma once
// The historic thread's word that answers waiting clients asked for have changed (bars stored,
// indicators computed): the engine passes it on to its clients, so that a history cell shows
// when its value is ready rather than at the client's next poll. Rung from the historic thread at
// most once per pass; the ringing never blocks.

#include <functional>

namespace jov::engine {

// Installed by the engine's application once its clients can be told; empty removes it.
void SetHistoryReadyListener(std::function<void()> listener);
void RingHistoryReady();

}  // namespace jov::engine
