// engine/database/kit/encrypted_vfs.h
#pragma once
#include <sqlite3.h>
#include <string>
namespace jov::database {
// What a database file on disk is, read without opening it as a database.
enum class DatabaseFileState { Missing, Empty, Plain, Encrypted, Unreadable };
DatabaseFileState ProbeDatabaseFile(const std::string& utf8Path);
// Result of OpenDatabaseFile beyond SQLite's code.
enum class OpenOutcome { Opened, Created, WrongKey, Failed };
// Opens a database file through the encrypting VFS. A file created here is encrypted with key;
// an existing encrypted file opens only with the key it was written with (WrongKey otherwise, and
// the file is left unchanged byte for byte); an existing plain SQLite file opens and stays plain;
// ":memory:" is plain. On any outcome but Opened/Created *db is null, and `failure` (when given)
// says why.
struct OpenFailure {
    std::string text;      // in words for a status line ("it is no database file", SQLite's message...)
    bool damaged = false;  // the file itself is unusable (not transient: no I/O, lock or memory trouble)
};
OpenOutcome OpenDatabaseFile(const std::string& utf8Path, const std::string& key, bool create, sqlite3** db,
                             OpenFailure* failure = nullptr);
}  // namespace jov::database
