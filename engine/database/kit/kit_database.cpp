#include "engine/database/kit/kit_database.h"

#include "engine/database/kit/kit_error.h"
#include "engine/database/kit/regexp_function.h"

namespace jov::database::kit {

KitDatabase::KitDatabase(sqlite3* db) : db_(db) {
    sqlite3_busy_timeout(db_, kBusyTimeoutMs);
    RegisterRegexpFunction(db_);
    // ":memory:" answers "memory" and stays so; a file switches to WAL.
    sqlite3_exec(db_, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
    sqlite3_exec(db_, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
}

bool KitDatabase::IsDamageCode(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

void KitDatabase::Fail(int rc, const std::string& text) {
    if (IsDamageCode(rc)) damaged_ = true;
    throw KitError(rc, text);
}

KitDatabase::~KitDatabase() {
    std::lock_guard lock(mutex_);
    if (inTransaction_) sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
    for (auto& [sql, statements] : idle_)
        for (sqlite3_stmt* statement : statements) sqlite3_finalize(statement);
    sqlite3_close_v2(db_);
}

KitStatement KitDatabase::Prepare(const std::string& sql) {
    std::unique_lock lock(mutex_);
    auto idle = idle_.find(sql);
    if (idle != idle_.end() && !idle->second.empty()) {
        sqlite3_stmt* statement = idle->second.back();
        idle->second.pop_back();
        return KitStatement(*this, sql, statement, std::move(lock));
    }
    sqlite3_stmt* statement = nullptr;
    const int rc = sqlite3_prepare_v3(db_, sql.c_str(), static_cast<int>(sql.size()), SQLITE_PREPARE_PERSISTENT,
                                      &statement, nullptr);
    if (rc != SQLITE_OK || !statement) {
        sqlite3_finalize(statement);
        Fail(rc == SQLITE_OK ? SQLITE_MISUSE : rc, LastErrorText());
    }
    return KitStatement(*this, sql, statement, std::move(lock));
}

void KitDatabase::GiveBack(const std::string& sql, sqlite3_stmt* statement) {
    std::lock_guard lock(mutex_);
    // Grid statements carry their numbers as text; past the cap a new text is not kept.
    auto idle = idle_.find(sql);
    if (idle == idle_.end() && idle_.size() >= kMaxCachedStatementTexts) {
        sqlite3_finalize(statement);
        return;
    }
    idle_[sql].push_back(statement);
}

void KitDatabase::Execute(const std::string& sql) {
    std::lock_guard lock(mutex_);
    char* message = nullptr;
    const int rc = sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &message);
    if (rc != SQLITE_OK) {
        const std::string text = message ? message : LastErrorText();
        sqlite3_free(message);
        Fail(rc, text);
    }
}

KitCursor KitDatabase::Select(const std::string& sql) {
    KitStatement statement = Prepare(sql);
    return KitCursor(statement);
}

void KitDatabase::SetJournaled(bool on) {
    std::lock_guard lock(mutex_);
    if (!on && !inTransaction_) {
        Execute("BEGIN IMMEDIATE");
        inTransaction_ = true;
    } else if (on && inTransaction_) {
        // A commit that fails (a busy reader elsewhere) leaves the transaction open for a retry.
        Execute("COMMIT");
        inTransaction_ = false;
    }
}

bool KitDatabase::TableExists(const std::string& name) {
    KitStatement statement = Prepare("SELECT 1 FROM sqlite_schema WHERE type='table' AND name=?1");
    statement.Bind(1, KitValue(name));
    return statement.Step();
}

std::vector<std::string> KitDatabase::ColumnNames(const std::string& table) {
    std::vector<std::string> names;
    KitStatement statement = Prepare("SELECT name FROM pragma_table_xinfo(?1)");
    statement.Bind(1, KitValue(table));
    while (statement.Step()) names.push_back(statement.Column(0).AsText());
    return names;
}

std::int64_t KitDatabase::UserVersion() {
    KitStatement statement = Prepare("PRAGMA user_version");
    return statement.Step() ? statement.ColumnInt64(0) : 0;
}

void KitDatabase::SetUserVersion(std::int64_t version) {
    Execute("PRAGMA user_version=" + std::to_string(version));
}

std::string QuoteIdentifier(const std::string& name) {
    std::string quoted = "\"";
    for (char c : name) {
        if (c == '"') quoted += '"';
        quoted += c;
    }
    return quoted + '"';
}

std::string QuoteLiteral(const std::string& text) {
    std::string quoted = "'";
    for (char c : text) {
        if (c == '\'') quoted += '\'';
        quoted += c;
    }
    return quoted + '\'';
}

}  // namespace jov::database::kit
