#pragma once
// The owner of one open local database: its one SQLite connection, whether it opened, the
// table lock that every table, record and cursor of it shares, and the kit tables by name.
// OpenLocalDatabase opens an existing file, or creates a new encrypted one with the table set
// of its kind, or builds an in-memory database when no path is given.

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/database/kit/kit_value.h"

#include "platform/win/critical_section.h"
#include "platform/win/cstring.h"

namespace jov::database::kit {
class KitCursor;
class KitDatabase;
class KitTable;
}  // namespace jov::database::kit

// The version of the table sets written into every new database (PRAGMA user_version), so that a
// later version can tell which tables and columns an older file has.
inline constexpr std::int64_t kTableSetVersion = 1;

// A database file on disk is the path followed by this extension.
inline constexpr const wchar_t* kDatabaseExtension = L".jov2db1";

class CVDBDatabase {
  public:
    CVDBDatabase();
    ~CVDBDatabase();
    CVDBDatabase(const CVDBDatabase&) = delete;
    CVDBDatabase& operator=(const CVDBDatabase&) = delete;

    bool IsOpen() const { return open_; }
    bool WasRolledBack() const { return rolledBack_; }
    // Whether the open made the file new (none was there, or the one there was kept aside as
    // damaged): nothing stored before is in it.
    bool WasMadeNew() const { return madeNew_; }
    // What the open had to do about a file that would not open (empty when it opened or was
    // made anew without trouble): "Database <file> could not be opened: <reason>; kept as
    // <copy>; a new database is used", or why the database stays closed.
    const CString& OpenReport() const { return openReport_; }
    // Whether a statement found the open file damaged since it opened.
    bool IsDamaged() const;

    // Closes the database and drops the connection; takes no lock (the owning thread calls it
    // after deleting its tables).
    void Close();
    // The kit table of that name, shared by every wrapper of it; null when the database has no
    // such table or is closed.
    std::shared_ptr<jov::database::kit::KitTable> GetTable(const CString& name);
    // Runs one select under the database-open lock; null on any failure (nothing is reported).
    std::shared_ptr<const jov::database::kit::KitCursor> RunSql(
        const CString& sql, const std::vector<jov::database::kit::KitValue>& parameters = {});

    CCriticalSection& TableLock() { return tableLock_; }
    std::atomic<std::int32_t>& LockCount() { return lockCount_; }
    std::atomic<std::int32_t>& UnlockCount() { return unlockCount_; }
    jov::database::kit::KitDatabase* Kit() const { return kit_.get(); }
    // True on the first call for this database object only: an updater's start-up notice is
    // sent once per database it opens.
    bool TakeFirstUpdaterCheck() { return !updaterChecked_.exchange(true); }

  private:
    friend CVDBDatabase* OpenLocalDatabase(CVDBDatabase* owner, const CString& path, std::int32_t kind);
    void Reset();

    std::unique_ptr<jov::database::kit::KitDatabase> kit_;
    bool open_ = false;
    std::atomic<std::int32_t> lockCount_{0};
    std::atomic<std::int32_t> unlockCount_{0};
    // Second in the lock order (engine/database/lock_order.h): taken after a symbol entry's lock,
    // never under one of the symbol-info list's locks.
    CCriticalSection tableLock_;
    bool rolledBack_ = false;
    bool madeNew_ = false;
    CString openReport_;
    std::atomic<bool> updaterChecked_{false};
    std::mutex tablesMutex_;
    std::map<std::string, std::shared_ptr<jov::database::kit::KitTable>> tables_;
};

// Starts the database kit at engine start-up with the database key setting (kept for the
// opens; never logged). Safe to call again: the newest key wins.
void StartDatabaseKit(const CString& databaseKey);

// Fills the caller's owner: opens the file path + ".jov2db1", or creates it with the table set
// of the kind (1 to 7) and encrypts it with the key; an empty path builds an in-memory
// database. A file that does not open (damaged, enciphered with another key, unreadable) is
// kept aside as "<file>.damaged-<UTC time>" and a new database is made in its place; the
// owner's OpenReport says so. Always returns the owner; its open flag says whether the
// database can be used.
CVDBDatabase* OpenLocalDatabase(CVDBDatabase* owner, const CString& path, std::int32_t kind);

// Tells the user what the owner's open had to do, when anything: on status log `logId` and on
// standard error. True when there was something to tell.
bool ReportDatabaseOpen(const CVDBDatabase& owner, int logId);

// Keeps the file of a database found damaged while in use aside (see OpenLocalDatabase), after
// its owner has closed it; the line that tells the user, on status log `logId` and standard
// error. False when it could not be moved (the line says so too).
bool KeepDamagedDatabaseAside(const CString& path, int logId);

// The one process-wide lock held for every open and every cursor statement.
std::recursive_mutex& DatabaseOpenMutex();
