#include "engine/database/lock_order.h"

#include <cstdio>
#include <cstdlib>

namespace jov::database {

#if defined(JOV_CHECK_LOCK_ORDER)

namespace {

constexpr int kRanks = 3;
constexpr const char* kRankNames[kRanks] = {"a symbol entry's lock", "a database table lock",
                                            "a symbol-info list lock"};
thread_local int tHeld[kRanks] = {};

int IndexOf(LockRank rank) { return static_cast<int>(rank); }

}  // namespace

bool ChecksLockOrder() { return true; }

void NoteLockTaken(LockRank rank) { ++tHeld[IndexOf(rank)]; }

void NoteLockReleased(LockRank rank) {
    if (tHeld[IndexOf(rank)] > 0) --tHeld[IndexOf(rank)];
}

void CheckMayTake(LockRank rank, const char* lockName) {
    for (int later = IndexOf(rank) + 1; later < kRanks; ++later) {
        if (tHeld[later] == 0) continue;
        std::fprintf(stderr,
                     "lock order violated: %s taken while this thread holds %s; it must be taken first\n",
                     lockName, kRankNames[later]);
        std::fflush(stderr);
        std::abort();
    }
}

#else

bool ChecksLockOrder() { return false; }
void NoteLockTaken(LockRank) {}
void NoteLockReleased(LockRank) {}
void CheckMayTake(LockRank, const char*) {}

#endif

}  // namespace jov::database
