#pragma once
// The benchmarks' yardstick of a bulk store: an empty copy of a table's layout (its columns and
// indexes) in the same database, for a raw SQLite insert of the same rows.

#include <sqlite3.h>

#include <string>

// Creates `copy` with the columns and indexes of `table`, once per process.
inline void CopyTableLayout(sqlite3* db, const std::string& table, const std::string& copy) {
    sqlite3_stmt* schema = nullptr;
    const std::string query = "SELECT sql FROM sqlite_master WHERE tbl_name = '" + table + "' AND sql IS NOT NULL";
    sqlite3_prepare_v2(db, query.c_str(), -1, &schema, nullptr);
    while (sqlite3_step(schema) == SQLITE_ROW) {
        std::string sql = reinterpret_cast<const char*>(sqlite3_column_text(schema, 0));
        for (size_t at = sql.find(table); at != std::string::npos; at = sql.find(table, at + copy.size()))
            sql.replace(at, table.size(), copy);
        sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
    }
    sqlite3_finalize(schema);
}
