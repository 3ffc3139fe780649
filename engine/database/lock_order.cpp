#include "engine/database/lock_order.h"

#include <cstdio>
#include <cstdlib>

namespace jov::database {

#if defined(JOV_CHECK_LOCK_ORDER)

namespace {
thread_local int tTableLocksHeld = 0;
}  // namespace

bool ChecksLockOrder() { return true; }

void NoteTableLockTaken() { ++tTableLocksHeld; }

void NoteTableLockReleased() {
    if (tTableLocksHeld > 0) --tTableLocksHeld;
}

void CheckTakenBeforeTableLocks(const char* lockName) {
    if (tTableLocksHeld == 0) return;
    std::fprintf(stderr,
                 "lock order violated: %s taken while this thread holds %d database table lock(s); "
                 "it must be taken first\n",
                 lockName, tTableLocksHeld);
    std::fflush(stderr);
    std::abort();
}

#else

bool ChecksLockOrder() { return false; }
void NoteTableLockTaken() {}
void NoteTableLockReleased() {}
void CheckTakenBeforeTableLocks(const char*) {}

#endif

}  // namespace jov::database
