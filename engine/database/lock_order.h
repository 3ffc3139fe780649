#pragma once
// The one lock order of a historic database and the requests registered for its symbols: a
// symbol entry's lock is taken first, the database's table lock within it, never the other way
// round. A thread that holds a table lock (through a table, record or cursor of the database)
// takes no symbol entry's lock: a store lets the table lock go before it renews the answers of
// the symbol it stored. In the reverse order a thread storing a symbol and a caller answering
// the same symbol would each wait for the other's lock for good.
//
// Checking builds (the sanitizer build that `make test` runs, and Debug builds) count the table
// locks each thread holds and end the process with a report when a symbol entry's lock is taken
// under one, so that every test reaching such a path fails at once, whether or not another
// thread happened to be waiting. Other builds count nothing.

namespace jov::database {

// Whether this build checks the order.
bool ChecksLockOrder();
// The table lock holders tell each taking and release of a database's table lock.
void NoteTableLockTaken();
void NoteTableLockReleased();
// Ends the process with a report naming the lock when this thread holds a table lock.
void CheckTakenBeforeTableLocks(const char* lockName);

}  // namespace jov::database
