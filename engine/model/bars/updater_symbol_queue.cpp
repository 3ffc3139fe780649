#include "engine/model/bars/updater_symbol_queue.h"

#include <map>
#include <mutex>

namespace {

std::mutex g_queueMutex;

std::map<std::int32_t, IUpdaterSymbolQueue*>& Queues() {
    static std::map<std::int32_t, IUpdaterSymbolQueue*> queues;
    return queues;
}

}  // namespace

void SetUpdaterSymbolQueue(std::int32_t sourceId, IUpdaterSymbolQueue* queue) {
    const std::lock_guard<std::mutex> lock(g_queueMutex);
    if (queue)
        Queues()[sourceId] = queue;
    else
        Queues().erase(sourceId);
}

bool QueueSymbolForUpdater(std::int32_t sourceId, const CString& symbol) {
    const std::lock_guard<std::mutex> lock(g_queueMutex);
    auto found = Queues().find(sourceId);
    if (found == Queues().end()) return false;
    found->second->QueueSymbol(symbol);
    return true;
}

bool IsSymbolWithUpdater(std::int32_t sourceId, const CString& symbol) {
    const std::lock_guard<std::mutex> lock(g_queueMutex);
    auto found = Queues().find(sourceId);
    return found != Queues().end() && found->second->HoldsSymbol(symbol);
}
