#include "engine/providers/schwab/schwab_updater_queue.h"

void CSchwabUpdaterQueue::QueueSymbol(const CString& symbol) {
    std::lock_guard guard(lock_);
    symbols_.push_back(symbol);
    notEmpty_.store(true, std::memory_order_release);
}

std::list<CString> CSchwabUpdaterQueue::TakeAll() {
    std::lock_guard guard(lock_);
    std::list<CString> taken;
    taken.swap(symbols_);
    notEmpty_.store(false, std::memory_order_release);
    return taken;
}

CSchwabUpdaterQueue& GetSchwabUpdaterQueue() {
    static CSchwabUpdaterQueue queue;
    return queue;
}
