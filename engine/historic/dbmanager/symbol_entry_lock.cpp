#include "engine/historic/dbmanager/symbol_entry_lock.h"

#include "engine/database/lock_order.h"

using jov::database::LockRank;

void CSymbolEntryLock::lock() {
    // Taken again by its holder it waits for nothing.
    if (owner_.load(std::memory_order_relaxed) != std::this_thread::get_id())
        jov::database::CheckMayTake(LockRank::kSymbolEntry, "a symbol entry's lock");
    mutex_.lock();
    if (depth_++ == 0) owner_.store(std::this_thread::get_id(), std::memory_order_relaxed);
    jov::database::NoteLockTaken(LockRank::kSymbolEntry);
}

void CSymbolEntryLock::unlock() {
    jov::database::NoteLockReleased(LockRank::kSymbolEntry);
    if (--depth_ == 0) owner_.store(std::thread::id(), std::memory_order_relaxed);
    mutex_.unlock();
}
