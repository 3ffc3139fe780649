#include "engine/database/lock_holder.h"

#include "engine/database/database.h"
#include "engine/database/lock_order.h"

CVDBLockHolder::CVDBLockHolder(CVDBDatabase& owner, Kind kind)
    : owner_(owner), lock_(&owner.TableLock()), kind_(kind) {
    ++owner_.LockCount();
}

CVDBLockHolder::~CVDBLockHolder() {
    ++owner_.UnlockCount();
    Unlock();
}

void CVDBLockHolder::Lock() {
    if (held_) return;
    jov::database::CheckMayTake(jov::database::LockRank::kTable, "a database table lock");
    lock_.Lock(INFINITE);
    held_ = true;
    jov::database::NoteLockTaken(jov::database::LockRank::kTable);
}

void CVDBLockHolder::Unlock() {
    if (!held_) return;
    lock_.Unlock();
    held_ = false;
    jov::database::NoteLockReleased(jov::database::LockRank::kTable);
}
