#include "engine/historic/thread/ib_history_client.h"

#include "engine/core/installed_hook.h"

namespace {

CInstalledHook<IBHistoryClientFactory> gFactory;

}  // namespace

void SetIBHistoryClientFactory(IBHistoryClientFactory factory) { gFactory.Install(std::move(factory)); }

std::unique_ptr<IIBHistoryClient> CreateIBHistoryClient(CMsgThreadBase& thread) {
    const IBHistoryClientFactory factory = gFactory.Get();
    return factory ? factory(thread) : nullptr;
}
