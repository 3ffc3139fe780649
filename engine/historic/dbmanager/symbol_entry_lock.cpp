#include "engine/historic/dbmanager/symbol_entry_lock.h"

#include "engine/database/lock_order.h"

void CSymbolEntryLock::lock() {
    if (owner_.load(std::memory_order_relaxed) != std::this_thread::get_id())
        jov::database::CheckTakenBeforeTableLocks("a symbol entry's lock");
    mutex_.lock();
    if (depth_++ == 0) owner_.store(std::this_thread::get_id(), std::memory_order_relaxed);
}

void CSymbolEntryLock::unlock() {
    if (--depth_ == 0) owner_.store(std::thread::id(), std::memory_order_relaxed);
    mutex_.unlock();
}
