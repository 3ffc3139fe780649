#include "engine/database/database.h"

#include <filesystem>

#include "engine/database/database_key.h"
#include "engine/database/framework_error.h"
#include "engine/database/kit/encrypted_vfs.h"
#include "engine/database/kit/kit_cursor.h"
#include "engine/database/kit/kit_database.h"
#include "engine/database/kit/kit_table.h"
#include "engine/database/table_hist_calcs.h"
#include "engine/database/table_set.h"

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

std::shared_ptr<const KitCursor> CVDBDatabase::RunSql(const CString& sql,
                                                      const std::vector<jov::database::kit::KitValue>& parameters) {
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

CVDBDatabase* OpenLocalDatabase(CVDBDatabase* owner, const CString& path, std::int32_t kind) {
    using jov::database::OpenDatabaseFile;
    using jov::database::OpenOutcome;
    if (!owner) return nullptr;
    owner->Reset();
    std::lock_guard lock(DatabaseOpenMutex());
    try {
        const std::string file = path.IsEmpty() ? std::string(":memory:") : (path + kDatabaseExtension).ToUtf8();
        const bool leftoverJournal = !path.IsEmpty() && HasLeftoverJournal(file);
        sqlite3* handle = nullptr;
        const OpenOutcome outcome = OpenDatabaseFile(file, CurrentKey(), true, &handle);
        if (outcome != OpenOutcome::Opened && outcome != OpenOutcome::Created) return owner;
        owner->kit_ = std::make_unique<KitDatabase>(handle);
        KitDatabase& database = *owner->kit_;
        if (outcome == OpenOutcome::Created || path.IsEmpty()) {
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
