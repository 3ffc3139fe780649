#include "engine/historic/dbmanager/symbol_list_lock.h"

#include "engine/database/lock_order.h"

using jov::database::LockRank;

void CSymbolListLock::lock() {
    jov::database::CheckMayTake(LockRank::kSymbolList, "a symbol-info list lock");
    mutex_.lock();
    jov::database::NoteLockTaken(LockRank::kSymbolList);
}

void CSymbolListLock::unlock() {
    jov::database::NoteLockReleased(LockRank::kSymbolList);
    mutex_.unlock();
}
