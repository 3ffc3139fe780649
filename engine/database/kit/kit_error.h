#pragma once
// A failure of the kit: SQLite's result code and message. Kit calls throw it; the framework's
// edges turn it into false, null or a closed database.

#include <sqlite3.h>

#include <stdexcept>
#include <string>

namespace jov::database::kit {

class KitError : public std::runtime_error {
  public:
    KitError(int code, const std::string& message, std::string folder = {})
        : std::runtime_error(message), code_(code), folder_(std::move(folder)) {}
    int Code() const { return code_; }
    // The disk had no room for a write (SQLITE_FULL).
    bool IsDiskFull() const { return IsDiskFullCode(code_); }
    static bool IsDiskFullCode(int code) { return (code & 0xff) == SQLITE_FULL; }
    // The folder of the database file that failed; empty for a database in memory.
    const std::string& Folder() const { return folder_; }

  private:
    int code_;
    std::string folder_;
};

}  // namespace jov::database::kit
