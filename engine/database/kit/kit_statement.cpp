#include "engine/database/kit/kit_statement.h"

#include "engine/database/kit/kit_database.h"
#include "engine/database/kit/kit_error.h"

namespace jov::database::kit {

KitStatement::KitStatement(KitDatabase& owner, std::string sql, sqlite3_stmt* statement,
                           std::unique_lock<std::recursive_mutex> lock)
    : owner_(&owner), sql_(std::move(sql)), statement_(statement), lock_(std::move(lock)) {}

KitStatement::~KitStatement() {
    if (!statement_) return;
    sqlite3_reset(statement_);
    sqlite3_clear_bindings(statement_);
    owner_->GiveBack(sql_, statement_);
}

KitStatement& KitStatement::Bind(int index, const KitValue& value) {
    int rc = SQLITE_OK;
    const auto& held = value.Get();
    if (auto* n = std::get_if<std::int64_t>(&held)) {
        rc = sqlite3_bind_int64(statement_, index, *n);
    } else if (auto* x = std::get_if<double>(&held)) {
        rc = sqlite3_bind_double(statement_, index, *x);
    } else if (auto* text = std::get_if<std::string>(&held)) {
        rc = sqlite3_bind_text(statement_, index, text->data(), static_cast<int>(text->size()),
                               SQLITE_TRANSIENT);
    } else if (auto* bytes = std::get_if<Blob>(&held)) {
        rc = sqlite3_bind_blob(statement_, index, bytes->data(), static_cast<int>(bytes->size()),
                               SQLITE_TRANSIENT);
    } else {
        rc = sqlite3_bind_null(statement_, index);
    }
    if (rc != SQLITE_OK) owner_->Fail(rc, owner_->LastErrorText());
    return *this;
}

bool KitStatement::Step() {
    if (!rowsGiven_) owner_->RefuseWriteWithoutTransaction(statement_);
    const int rc = StepPatiently(owner_->Handle(), statement_, rowsGiven_);
    if (rc == SQLITE_ROW) {
        rowsGiven_ = true;
        return true;
    }
    rowsGiven_ = false;  // done: a next step runs the statement anew
    if (rc == SQLITE_DONE) return false;
    owner_->Fail(rc, owner_->LastErrorText());
}

void KitStatement::Run() {
    while (Step()) {
    }
}

int KitStatement::ColumnCount() const { return sqlite3_column_count(statement_); }

std::string KitStatement::ColumnName(int column) const {
    const char* name = sqlite3_column_name(statement_, column);
    return name ? name : "";
}

KitValue KitStatement::Column(int column) const {
    switch (sqlite3_column_type(statement_, column)) {
        case SQLITE_INTEGER:
            return KitValue(static_cast<std::int64_t>(sqlite3_column_int64(statement_, column)));
        case SQLITE_FLOAT:
            return KitValue(sqlite3_column_double(statement_, column));
        case SQLITE_TEXT: {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement_, column));
            return KitValue(std::string(text, static_cast<size_t>(sqlite3_column_bytes(statement_, column))));
        }
        case SQLITE_BLOB: {
            const auto* bytes = static_cast<const unsigned char*>(sqlite3_column_blob(statement_, column));
            return KitValue(Blob(bytes, bytes + sqlite3_column_bytes(statement_, column)));
        }
        default:
            return KitValue();
    }
}

}  // namespace jov::database::kit
