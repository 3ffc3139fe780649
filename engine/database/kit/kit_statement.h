#pragma once
// A prepared statement lent from a database's cache: bound, stepped and read by one caller, then
// reset and given back when the lease ends, so the same text is never prepared twice.

#include <sqlite3.h>

#include <cstdint>
#include <mutex>
#include <string>

#include "engine/database/kit/kit_value.h"

namespace jov::database::kit {

class KitDatabase;

class KitStatement {
  public:
    // The lease holds the database's lock until it ends: a statement is never shared by threads.
    KitStatement(KitDatabase& owner, std::string sql, sqlite3_stmt* statement,
                 std::unique_lock<std::recursive_mutex> lock);
    ~KitStatement();
    KitStatement(KitStatement&& other) noexcept
        : owner_(other.owner_),
          sql_(std::move(other.sql_)),
          statement_(other.statement_),
          lock_(std::move(other.lock_)),
          rowsGiven_(other.rowsGiven_) {
        other.statement_ = nullptr;
    }
    KitStatement(const KitStatement&) = delete;
    KitStatement& operator=(const KitStatement&) = delete;
    KitStatement& operator=(KitStatement&&) = delete;

    // Parameters count from 1, as in SQLite.
    KitStatement& Bind(int index, const KitValue& value);
    // True while a row is ready; throws KitError on a failure.
    bool Step();
    // Steps to the end (for statements that write).
    void Run();
    // Ready to run again with new bindings.
    void Reset() {
        sqlite3_reset(statement_);
        rowsGiven_ = false;
    }

    int ColumnCount() const;
    std::string ColumnName(int column) const;
    KitValue Column(int column) const;
    std::int64_t ColumnInt64(int column) const { return sqlite3_column_int64(statement_, column); }

  private:
    KitDatabase* owner_;
    std::string sql_;
    sqlite3_stmt* statement_;
    std::unique_lock<std::recursive_mutex> lock_;
    // This run of the statement has given rows: a busy answer now is not run again.
    bool rowsGiven_ = false;
};

}  // namespace jov::database::kit
