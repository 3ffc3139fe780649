#pragma once
// One open SQLite connection of a local database: the only connection the process keeps to that
// file. It prepares each statement text once and lends it out, runs REGEXP through PCRE2, and
// maps the kit's journal switch onto a transaction. Every call takes the connection's own
// recursive lock, so threads that share a database never share a statement.

#include <sqlite3.h>

#include <atomic>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/database/kit/kit_cursor.h"
#include "engine/database/kit/kit_statement.h"

namespace jov::database::kit {

// How long a writer waits for another connection to the same file before failing.
inline constexpr int kBusyTimeoutMs = 5000;
// How many different statement texts one connection keeps prepared.
inline constexpr size_t kMaxCachedStatementTexts = 256;

class KitDatabase {
  public:
    // Takes over an open connection: WAL journal, busy timeout, REGEXP.
    explicit KitDatabase(sqlite3* db);
    ~KitDatabase();
    KitDatabase(const KitDatabase&) = delete;
    KitDatabase& operator=(const KitDatabase&) = delete;

    // A cached statement for that text (throws KitError when SQLite refuses it).
    KitStatement Prepare(const std::string& sql);
    // Runs statements that return nothing (throws KitError).
    void Execute(const std::string& sql);
    // Runs one select and keeps its whole result (throws KitError).
    KitCursor Select(const std::string& sql);

    // The kit's journal switch: off begins a transaction, on commits the open one.
    void SetJournaled(bool on);
    bool InTransaction() const { return inTransaction_; }

    bool TableExists(const std::string& name);
    // Every column of the table, generated ones included, in table order.
    std::vector<std::string> ColumnNames(const std::string& table);

    std::int64_t UserVersion();
    void SetUserVersion(std::int64_t version);

    std::recursive_mutex& Mutex() { return mutex_; }
    std::string LastErrorText() const { return sqlite3_errmsg(db_); }
    sqlite3* Handle() const { return db_; }

    // Called by a statement lease when it ends.
    void GiveBack(const std::string& sql, sqlite3_stmt* statement);

    // Throws the KitError of a failed call, noting first whether SQLite found the file damaged.
    [[noreturn]] void Fail(int rc, const std::string& text);
    // Whether some call found the file damaged (malformed, or a page that does not open): its
    // owner then keeps the file aside and starts a fresh one.
    bool IsDamaged() const { return damaged_.load(); }
    static bool IsDamageCode(int rc);

  private:
    std::atomic<bool> damaged_{false};
    sqlite3* db_;
    std::recursive_mutex mutex_;
    std::unordered_map<std::string, std::vector<sqlite3_stmt*>> idle_;
    bool inTransaction_ = false;
};

// A name written as an SQL identifier: in double quotes, inner quotes doubled.
std::string QuoteIdentifier(const std::string& name);
// A text written as an SQL string literal: in single quotes, inner quotes doubled.
std::string QuoteLiteral(const std::string& text);

}  // namespace jov::database::kit
