// Pass-through form of the database file opener: files are opened with SQLite's default VFS and
// written plain; a file that is not plain SQLite is reported as one this build cannot read.
#include "engine/database/kit/encrypted_vfs.h"

#include <cstring>
#include <filesystem>
#include <fstream>

namespace jov::database {

DatabaseFileState ProbeDatabaseFile(const std::string& utf8Path) {
    std::error_code error;
    if (!std::filesystem::exists(std::filesystem::path(utf8Path), error)) return DatabaseFileState::Missing;
    std::ifstream file(utf8Path, std::ios::binary);
    if (!file) return DatabaseFileState::Unreadable;
    char header[16] = {};
    file.read(header, sizeof header);
    const std::streamsize got = file.gcount();
    if (got == 0) return DatabaseFileState::Empty;
    if (got == 16 && std::memcmp(header, "SQLite format 3", 16) == 0) return DatabaseFileState::Plain;
    return DatabaseFileState::Encrypted;
}

OpenOutcome OpenDatabaseFile(const std::string& utf8Path, const std::string& /*key*/, bool create, sqlite3** db) {
    *db = nullptr;
    const bool inMemory = utf8Path == ":memory:";
    const DatabaseFileState state = inMemory ? DatabaseFileState::Missing : ProbeDatabaseFile(utf8Path);
    if (state == DatabaseFileState::Unreadable) return OpenOutcome::Failed;
    if (state == DatabaseFileState::Encrypted) return OpenOutcome::WrongKey;
    const bool isNew = state == DatabaseFileState::Missing || state == DatabaseFileState::Empty;
    if (isNew && !create) return OpenOutcome::Failed;
    int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_FULLMUTEX;
    if (create) flags |= SQLITE_OPEN_CREATE;
    sqlite3* opened = nullptr;
    if (sqlite3_open_v2(utf8Path.c_str(), &opened, flags, nullptr) != SQLITE_OK) {
        sqlite3_close(opened);
        return OpenOutcome::Failed;
    }
    *db = opened;
    return isNew ? OpenOutcome::Created : OpenOutcome::Opened;
}

}  // namespace jov::database
