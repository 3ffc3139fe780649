#pragma once
// The encrypting VFS registered with SQLite (beside the default VFS, never in its place).

#include <string>

namespace jov::database::encrypted_vfs {

// The VFS's name for sqlite3_open_v2; registers it on first use.
const char* EncryptedVfsName();

// While alive, the database file that sqlite3_open_v2 opens through the VFS on this thread is
// keyed with keyText. The VFS opens no database file without one.
class KeyForNextOpen {
  public:
    explicit KeyForNextOpen(const std::string& keyText);
    ~KeyForNextOpen();
    KeyForNextOpen(const KeyForNextOpen&) = delete;
    KeyForNextOpen& operator=(const KeyForNextOpen&) = delete;
};

}  // namespace jov::database::encrypted_vfs
