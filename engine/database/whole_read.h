#pragma once
// Reading an opened database file whole once (SQLite's quick check), so that a file cut short
// or with bytes changed is found before anything is answered from it.

#include <sqlite3.h>

#include <string>

namespace jov::database {

// Reads every page once: empty when no damage was found, else the first problem found.
// `finished` (when given) tells whether the read went through the whole file: trouble that may
// pass (I/O, locks, memory) or an interruption ends it early without finding damage.
std::string FirstDamage(sqlite3* handle, bool* finished = nullptr);

}  // namespace jov::database
