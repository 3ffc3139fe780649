#include "engine/core/history_ready.h"

#include "engine/core/installed_hook.h"

namespace jov::engine {
namespace {

CInstalledHook<std::function<void()>>& Listener() {
    static CInstalledHook<std::function<void()>> listener;
    return listener;
}

}  // namespace

void SetHistoryReadyListener(std::function<void()> listener) { Listener().Install(std::move(listener)); }

void RingHistoryReady() {
    if (const std::function<void()> listener = Listener().Get()) listener();
}

}  // namespace jov::engine
