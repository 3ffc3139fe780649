#include "engine/database/database.h"

#include <filesystem>

#include "engine/core/status_logs.h"
#include "engine/database/database_key.h"
#include "engine/database/framework_error.h"
#include "engine/database/kit/encrypted_vfs.h"
#include "engine/database/kit/kit_cursor.h"
#include "engine/database/kit/kit_database.h"
#include "engine/database/kit/kit_table.h"
#include "engine/database/table_hist_calcs.h"
#include "engine/database/table_set.h"
#include "platform/win/damaged_file.h"
#include "platform/win/text_convert.h"

using jov::database::kit::KitCursor;
using jov::database::kit::KitDatabase;
using jov::database::kit::KitTable;

namespace {

std::mutex& KeyMutex() {
    static std::mutex mutex;
    return mutex;
}

std::string& KeyBytes() {
    static std::string key = CString(jov::database::kDefaultDatabaseKey).ToUtf8();
    return key;
}

std::string CurrentKey() {
    std::lock_guard lock(KeyMutex());
    return KeyBytes();
}

// A WAL or rollback journal that holds pages means the last run ended inside a change: SQLite
// rolls it back (or replays what was committed) when the file is next read.
bool HasLeftoverJournal(const std::string& file) {
    std::error_code error;
    for (const char* suffix : {"-wal", "-journal"}) {
        const auto size = std::filesystem::file_size(file + suffix, error);
        if (!error && size > 0) return true;
    }
    return false;
}

// Reads every page of an opened file once (SQLite's quick check): a file cut short or with
// bytes changed fails here, at its open, and not in the middle of some later answer. Empty when
// the file is sound, else the first problem found.
std::string FirstDamage(sqlite3* handle) {
    sqlite3_stmt* check = nullptr;
    std::string problem;
    int rc = sqlite3_prepare_v2(handle, "PRAGMA quick_check(1)", -1, &check, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_step(check);
    if (rc == SQLITE_ROW) {
        const unsigned char* text = sqlite3_column_text(check, 0);
        const std::string result = text ? reinterpret_cast<const char*>(text) : "";
        if (result != "ok") problem = result.empty() ? std::string("the check found it damaged") : result;
    } else if (KitDatabase::IsDamageCode(rc)) {
        problem = sqlite3_errmsg(handle);
    }
    sqlite3_finalize(check);
    return problem;
}

void CreateHistCalcsWhenHistoric(KitDatabase& database, std::int32_t kind) {
    if (kind != 1) return;
    CVDBTableHistCalcs histCalcs(nullptr);
    histCalcs.GetSchema().CreateTable(database);
}

}  // namespace

std::recursive_mutex& DatabaseOpenMutex() {
    static std::recursive_mutex mutex;
    return mutex;
}

void StartDatabaseKit(const CString& databaseKey) {
    std::lock_guard lock(KeyMutex());
    KeyBytes() = databaseKey.ToUtf8();
}

CVDBDatabase::CVDBDatabase() = default;

CVDBDatabase::~CVDBDatabase() { Close(); }

void CVDBDatabase::Reset() {
    Close();
    open_ = false;
    rolledBack_ = false;
    madeNew_ = false;
    lockCount_ = 0;
    unlockCount_ = 0;
}

void CVDBDatabase::Close() {
    {
        std::lock_guard lock(tablesMutex_);
        tables_.clear();
    }
    kit_.reset();
}

std::shared_ptr<KitTable> CVDBDatabase::GetTable(const CString& name) {
    if (!kit_) return nullptr;
    const std::string utf8 = name.ToUtf8();
    std::lock_guard lock(tablesMutex_);
    if (auto found = tables_.find(utf8); found != tables_.end()) return found->second;
    try {
        if (!kit_->TableExists(utf8)) {
            // Temporary tables live in their own schema.
            auto probe = kit_->Prepare("SELECT 1 FROM temp.sqlite_schema WHERE type='table' AND name=?1");
            probe.Bind(1, jov::database::kit::KitValue(utf8));
            if (!probe.Step()) return nullptr;
        }
    } catch (const std::exception&) {
        return nullptr;
    }
    auto table = std::make_shared<KitTable>(*kit_, utf8);
    tables_.emplace(utf8, table);
    return table;
}

std::shared_ptr<const KitCursor> CVDBDatabase::RunSql(
    const CString& sql, const std::vector<jov::database::kit::KitValue>& parameters) {
    std::lock_guard lock(DatabaseOpenMutex());
    if (!kit_) return nullptr;
    try {
        auto statement = kit_->Prepare(sql.ToUtf8());
        for (size_t i = 0; i < parameters.size(); ++i) statement.Bind(static_cast<int>(i + 1), parameters[i]);
        return std::make_shared<const KitCursor>(statement);
    } catch (const std::exception&) {
        return nullptr;
    }
}

bool CVDBDatabase::IsDamaged() const { return kit_ && kit_->IsDamaged(); }

namespace {

CString FileText(const std::filesystem::path& file) { return CString(jov::WideFromUtf8(file.string())); }

// Moves a file that would not open aside; the part of the report after the reason.
bool MoveAside(const std::string& file, CString& report) {
    std::error_code error;
    const std::filesystem::path kept = jov::MoveDamagedFileAside(file, error);
    if (kept.empty()) {
        report += L"; it could not be moved aside (" + CString(jov::WideFromUtf8(error.message())) +
                  L"), so the source has no database";
        return false;
    }
    report += L"; kept as " + FileText(kept) + L"; a new database is used";
    return true;
}

}  // namespace

CVDBDatabase* OpenLocalDatabase(CVDBDatabase* owner, const CString& path, std::int32_t kind) {
    using jov::database::OpenDatabaseFile;
    using jov::database::OpenOutcome;
    if (!owner) return nullptr;
    owner->Reset();
    owner->openReport_.Empty();
    std::lock_guard lock(DatabaseOpenMutex());
    try {
        const std::string file =
            path.IsEmpty() ? std::string(":memory:") : (path + kDatabaseExtension).ToUtf8();
        const bool leftoverJournal = !path.IsEmpty() && HasLeftoverJournal(file);
        sqlite3* handle = nullptr;
        jov::database::OpenFailure failure;
        OpenOutcome outcome = OpenDatabaseFile(file, CurrentKey(), true, &handle, &failure);
        if (outcome == OpenOutcome::Opened) {
            const std::string damage = FirstDamage(handle);
            if (!damage.empty()) {
                sqlite3_close_v2(handle);
                handle = nullptr;
                failure = {"it is damaged (" + damage + ")", true};
                outcome = OpenOutcome::Failed;
            }
        }
        const bool exists = !path.IsEmpty() && std::filesystem::exists(file);
        if (exists && outcome != OpenOutcome::Opened && outcome != OpenOutcome::Created) {
            owner->openReport_ = L"Database " + FileText(file) + L" could not be opened: " +
                                 CString(jov::WideFromUtf8(failure.text));
            // A file that is unusable in itself is kept, never written over, and the source goes
            // on with a new database, fetching again what it needs. Trouble that may pass (I/O,
            // locks, memory) leaves the file as it is and the database closed for this run.
            if (!failure.damaged) {
                owner->openReport_ +=
                    L"; the file is left as it is and the source has no database in this run";
                return owner;
            }
            if (!MoveAside(file, owner->openReport_)) return owner;
            outcome = OpenDatabaseFile(file, CurrentKey(), true, &handle, &failure);
        }
        if (outcome != OpenOutcome::Opened && outcome != OpenOutcome::Created) {
            if (!path.IsEmpty() && owner->openReport_.IsEmpty())
                owner->openReport_ = L"Database " + FileText(file) + L" could not be made: " +
                                     CString(jov::WideFromUtf8(failure.text));
            return owner;
        }
        owner->kit_ = std::make_unique<KitDatabase>(handle);
        KitDatabase& database = *owner->kit_;
        if (outcome == OpenOutcome::Created || path.IsEmpty()) {
            owner->madeNew_ = outcome == OpenOutcome::Created && !path.IsEmpty();
            CreateTableSet(kind, database);
        } else if (leftoverJournal) {
            owner->rolledBack_ = true;
            database.Execute("REINDEX");
        }
        CreateHistCalcsWhenHistoric(database, kind);
        owner->open_ = true;
    } catch (const std::exception& error) {
        // A failed recovery step leaves the owner closed; the lock guard releases the mutex.
        jov::database::LogFrameworkFailure("open", error);
        owner->Close();
        owner->open_ = false;
    }
    return owner;
}

bool ReportDatabaseOpen(const CVDBDatabase& owner, int logId) {
    if (owner.OpenReport().IsEmpty()) return false;
    AddSourceAlertLine(logId, owner.OpenReport());
    return true;
}

bool KeepDamagedDatabaseAside(const CString& path, int logId) {
    const std::string file = (path + kDatabaseExtension).ToUtf8();
    CString report = L"Database " + FileText(file) + L" is damaged";
    const bool moved = MoveAside(file, report);
    AddSourceAlertLine(logId, report);
    return moved;
}
