#include "engine/database/kit/encrypted_vfs_registration.h"

#include <sqlite3.h>

#include <memory>
#include <mutex>
#include <new>
#include <unordered_map>

#include "engine/database/kit/encrypted_vfs_file.h"

namespace jov::database::encrypted_vfs {

namespace {

constexpr const char* kVfsName = "jov-encrypted";

thread_local const std::string* pendingKey = nullptr;

// What SQLite allocates for one of our files: our part, then the default VFS's file.
struct WrappedFile {
    sqlite3_file base;
    VfsFile* file;
    const void* databaseName;  // set for a database file: its entry in the connection table
};

constexpr int kWrappedSize = (sizeof(WrappedFile) + 7) / 8 * 8;

sqlite3_file* InnerOf(sqlite3_file* file) {
    return reinterpret_cast<sqlite3_file*>(reinterpret_cast<char*>(file) + kWrappedSize);
}

VfsFile& FileOf(sqlite3_file* file) { return *reinterpret_cast<WrappedFile*>(file)->file; }
sqlite3_file* Inner(sqlite3_file* file) { return FileOf(file).Inner(); }

// The cipher of each open database file, found by the name SQLite gave it: SQLite names a
// connection's WAL and journal after that same name (sqlite3_filename_database).
class ConnectionTable {
  public:
    void Add(const void* name, std::shared_ptr<ConnectionCipher> cipher) {
        std::lock_guard lock(mutex_);
        ciphers_[name] = std::move(cipher);
    }
    void Remove(const void* name) {
        std::lock_guard lock(mutex_);
        ciphers_.erase(name);
    }
    std::shared_ptr<ConnectionCipher> Find(const void* name) {
        std::lock_guard lock(mutex_);
        const auto found = ciphers_.find(name);
        return found == ciphers_.end() ? nullptr : found->second;
    }

  private:
    std::mutex mutex_;
    std::unordered_map<const void*, std::shared_ptr<ConnectionCipher>> ciphers_;
};

ConnectionTable& Connections() {
    static ConnectionTable table;
    return table;
}

int Close(sqlite3_file* file) {
    auto* wrapped = reinterpret_cast<WrappedFile*>(file);
    sqlite3_file* inner = wrapped->file->Inner();
    const int rc = inner->pMethods->xClose(inner);
    if (wrapped->databaseName) Connections().Remove(wrapped->databaseName);
    delete wrapped->file;
    wrapped->file = nullptr;
    return rc;
}

int Read(sqlite3_file* file, void* out, int amount, sqlite3_int64 offset) {
    return FileOf(file).Read(out, amount, offset);
}

int Write(sqlite3_file* file, const void* data, int amount, sqlite3_int64 offset) {
    return FileOf(file).Write(data, amount, offset);
}

int Truncate(sqlite3_file* file, sqlite3_int64 size) {
    return Inner(file)->pMethods->xTruncate(Inner(file), size);
}
int Sync(sqlite3_file* file, int flags) { return Inner(file)->pMethods->xSync(Inner(file), flags); }
int FileSize(sqlite3_file* file, sqlite3_int64* size) {
    return Inner(file)->pMethods->xFileSize(Inner(file), size);
}
int Lock(sqlite3_file* file, int level) { return Inner(file)->pMethods->xLock(Inner(file), level); }
int Unlock(sqlite3_file* file, int level) { return Inner(file)->pMethods->xUnlock(Inner(file), level); }
int CheckReservedLock(sqlite3_file* file, int* out) {
    return Inner(file)->pMethods->xCheckReservedLock(Inner(file), out);
}
int FileControl(sqlite3_file* file, int op, void* arg) {
    return Inner(file)->pMethods->xFileControl(Inner(file), op, arg);
}
int SectorSize(sqlite3_file* file) { return Inner(file)->pMethods->xSectorSize(Inner(file)); }
int DeviceCharacteristics(sqlite3_file* file) {
    return Inner(file)->pMethods->xDeviceCharacteristics(Inner(file));
}
// The shared-memory index holds frame numbers and checksums, no page content: it stays the
// default VFS's.
int ShmMap(sqlite3_file* file, int page, int pageSize, int extend, void volatile** out) {
    return Inner(file)->pMethods->xShmMap(Inner(file), page, pageSize, extend, out);
}
int ShmLock(sqlite3_file* file, int offset, int count, int flags) {
    return Inner(file)->pMethods->xShmLock(Inner(file), offset, count, flags);
}
void ShmBarrier(sqlite3_file* file) { Inner(file)->pMethods->xShmBarrier(Inner(file)); }
int ShmUnmap(sqlite3_file* file, int deleteFlag) {
    return Inner(file)->pMethods->xShmUnmap(Inner(file), deleteFlag);
}

// Version 2: no memory-mapped reads, which would hand SQLite the sealed bytes.
const sqlite3_io_methods kFileMethods = {2,
                                         &Close,
                                         &Read,
                                         &Write,
                                         &Truncate,
                                         &Sync,
                                         &FileSize,
                                         &Lock,
                                         &Unlock,
                                         &CheckReservedLock,
                                         &FileControl,
                                         &SectorSize,
                                         &DeviceCharacteristics,
                                         &ShmMap,
                                         &ShmLock,
                                         &ShmBarrier,
                                         &ShmUnmap,
                                         nullptr,
                                         nullptr};

// Serves the file SQLite opens with the class for its role: the database file (keyed with the
// pending key), its WAL and journal (sharing the database file's cipher), anything else stored
// as it is (temporary files, which an encrypted connection keeps in memory anyway).
int Open(sqlite3_vfs* vfs, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags) {
    auto* wrapped = reinterpret_cast<WrappedFile*>(file);
    wrapped->base.pMethods = nullptr;
    wrapped->file = nullptr;
    wrapped->databaseName = nullptr;
    auto* defaultVfs = static_cast<sqlite3_vfs*>(vfs->pAppData);

    std::shared_ptr<ConnectionCipher> cipher;
    if (flags & SQLITE_OPEN_MAIN_DB) {
        if (!pendingKey || !name) return SQLITE_CANTOPEN;
        cipher = std::make_shared<ConnectionCipher>(*pendingKey);
    } else if (flags & (SQLITE_OPEN_WAL | SQLITE_OPEN_MAIN_JOURNAL)) {
        cipher = Connections().Find(sqlite3_filename_database(name));
        if (!cipher) return SQLITE_CANTOPEN;
    }

    sqlite3_file* inner = InnerOf(file);
    const int rc = defaultVfs->xOpen(defaultVfs, name, inner, flags, outFlags);
    if (rc != SQLITE_OK) return rc;
    VfsFile* opened = nullptr;
    if (flags & SQLITE_OPEN_MAIN_DB) {
        opened = new (std::nothrow) DatabaseFile(inner, cipher);
    } else if (flags & SQLITE_OPEN_WAL) {
        opened = new (std::nothrow) WalFile(inner, cipher);
    } else if (flags & SQLITE_OPEN_MAIN_JOURNAL) {
        opened = new (std::nothrow) JournalFile(inner, cipher);
    } else {
        opened = new (std::nothrow) VfsFile(inner);
    }
    if (!opened) {
        inner->pMethods->xClose(inner);
        return SQLITE_NOMEM;
    }
    opened->LimitTo(DiskSpaceLimit::ForFile(name));
    if (flags & SQLITE_OPEN_MAIN_DB) {
        wrapped->databaseName = name;
        Connections().Add(name, cipher);
    }
    wrapped->file = opened;
    wrapped->base.pMethods = &kFileMethods;
    return SQLITE_OK;
}

sqlite3_vfs* RegisterVfs() {
    sqlite3_vfs* defaultVfs = sqlite3_vfs_find(nullptr);
    if (!defaultVfs) return nullptr;
    // Everything but opening files is the default VFS's, which takes no state from its vfs
    // argument beyond the fields copied here.
    static sqlite3_vfs vfs = *defaultVfs;
    vfs.pNext = nullptr;
    vfs.zName = kVfsName;
    vfs.pAppData = defaultVfs;
    vfs.szOsFile = kWrappedSize + defaultVfs->szOsFile;
    vfs.xOpen = &Open;
    return sqlite3_vfs_register(&vfs, 0) == SQLITE_OK ? &vfs : nullptr;
}

}  // namespace

const char* EncryptedVfsName() {
    static sqlite3_vfs* registered = RegisterVfs();
    return registered ? kVfsName : nullptr;
}

KeyForNextOpen::KeyForNextOpen(const std::string& keyText) { pendingKey = &keyText; }

KeyForNextOpen::~KeyForNextOpen() { pendingKey = nullptr; }

}  // namespace jov::database::encrypted_vfs
