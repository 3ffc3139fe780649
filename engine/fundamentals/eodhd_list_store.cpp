/*
 * Pairs the table's lock with an unjournaled stretch on its database, which the destructor ends
 * with the commit.
 */
#include "engine/fundamentals/eodhd_list_store.h"

#include "engine/database/database.h"
#include "engine/database/framework_error.h"
#include "engine/database/kit/kit_database.h"

CEODHDStoreScope::CEODHDStoreScope(CVDBTableBase& table) : table_(table) {
    table_.Lock();
    CVDBDatabase* owner = table_.GetOwner();
    jov::database::kit::KitDatabase* kit = owner ? owner->Kit() : nullptr;
    // In a caller's transaction ownsTransaction_ stays false, so the destructor leaves the commit
    // to that caller.
    if (kit && !kit->InTransaction()) {
        ownsTransaction_ = jov::database::GuardedCall("begin store", false, [&] {
            kit->SetJournaled(false);
            return true;
        });
    }
}

CEODHDStoreScope::~CEODHDStoreScope() {
    if (ownsTransaction_) {
        jov::database::kit::KitDatabase* kit = table_.GetOwner()->Kit();
        jov::database::GuardedCall("commit store", [&] { kit->SetJournaled(true); });
    }
    // Unlocking comes last, so the commit still runs under the lock.
    table_.Unlock();
}
