#pragma once
// The one lock order of a historic database and the requests registered for its symbols, from
// first to last: a symbol entry's lock (the requests of one symbol), then the database's table
// lock, then the symbol-info list's own locks (its map of entries and its queues). A thread takes
// no lock while it holds one that comes later: a store lets the table lock go before it renews
// the answers of the symbol it stored, and the list hands its entries out before their locks
// are taken. Out of order, a thread storing a symbol and a caller answering the same symbol would
// each wait for the other's lock for good.
//
// Checking builds (the sanitizer build that `make test` runs, and Debug builds) count the locks
// of each rank that each thread holds and end the process with a report when a lock is taken out
// of order, so that every test reaching such a path fails at once, whether or not another thread
// happened to be waiting. Other builds count nothing.

namespace jov::database {

enum class LockRank : int { kSymbolEntry = 0, kTable = 1, kSymbolList = 2 };

// Whether this build checks the order.
bool ChecksLockOrder();
// Every taking and release of a ranked lock is told (a lock taken again by its holder too).
void NoteLockTaken(LockRank rank);
void NoteLockReleased(LockRank rank);
// Before a lock of the rank is taken: ends the process with a report naming the lock when this
// thread holds one that comes later.
void CheckMayTake(LockRank rank, const char* lockName);

}  // namespace jov::database
