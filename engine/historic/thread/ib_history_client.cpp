#include "engine/historic/thread/ib_history_client.h"

#include <mutex>

namespace {

std::mutex gFactoryLock;
IBHistoryClientFactory gFactory;

}  // namespace

void SetIBHistoryClientFactory(IBHistoryClientFactory factory) {
    std::lock_guard<std::mutex> lock(gFactoryLock);
    gFactory = std::move(factory);
}

std::unique_ptr<IIBHistoryClient> CreateIBHistoryClient(CMsgThreadBase& thread) {
    IBHistoryClientFactory factory;
    {
        std::lock_guard<std::mutex> lock(gFactoryLock);
        factory = gFactory;
    }
    return factory ? factory(thread) : nullptr;
}
