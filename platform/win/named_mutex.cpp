// Named mutexes shared between processes.
//
// Each name has two files in the runtime folder:
//   <name>.mutex  holds a process-shared, robust, recursive pthread mutex, mapped by every
//                 process that opens the name. Every open handle also keeps a shared flock on
//                 it, so the name "exists" exactly while some handle anywhere is open; a
//                 process that dies drops its flocks, and the kernel marks a mutex it owned
//                 as abandoned (EOWNERDEAD), which the next waiter sees as WAIT_ABANDONED.
//   <name>.guard  serialises opening: under its exclusive flock, an opener that can take the
//                 .mutex file exclusively is the first (it initialises the mutex and then
//                 holds its flock shared); otherwise the name existed already.
// The files are never deleted, so no opener can race with a removal. Each process maps a
// name once and keeps the mapping: a thread that still owns the mutex after its handles are
// closed keeps a valid robust-list entry, so its death is still seen by the others.

#include <fcntl.h>
#include <pthread.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>

#include "platform/win/folders.h"
#include "platform/win/mutex_object.h"
#include "platform/win/text_convert.h"

namespace jov::win {
namespace {

struct SharedMutex {
    std::uint32_t magic;
    pthread_mutex_t mutex;
};
constexpr std::uint32_t kMagic = 0x4a4f564d;  // "JOVM"

// Characters that are kept in file names as they are; every other byte becomes %XX.
bool IsPlainFileNameChar(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '_' || c == '.' || c == '{' || c == '}';
}

std::uint64_t Fnv1a64(const std::string& s) {
    std::uint64_t h = 14695981039346656037ull;
    for (unsigned char c : s) h = (h ^ c) * 1099511628211ull;
    return h;
}

// Names are case-sensitive, as Windows object names are. Long names keep a readable prefix
// and a hash of the whole name, so the file name stays within the file system's limit.
std::string FileStemFor(std::wstring_view name) {
    std::string utf8 = Utf8FromWide(name);
    std::string stem = "mutex-";
    for (unsigned char c : utf8) {
        if (IsPlainFileNameChar(c)) {
            stem += static_cast<char>(c);
        } else {
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", c);
            stem += hex;
        }
    }
    if (stem.size() > 180) {
        char hash[24];
        std::snprintf(hash, sizeof hash, "~%016llx", static_cast<unsigned long long>(Fnv1a64(utf8)));
        stem = stem.substr(0, 160) + hash;
    }
    return stem;
}

class FileDescriptor {
  public:
    explicit FileDescriptor(int fd = -1) : fd_(fd) {}
    ~FileDescriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return fd_; }
    int release() {
        int fd = fd_;
        fd_ = -1;
        return fd;
    }

  private:
    int fd_;
};

int OpenLockFile(const std::filesystem::path& path) {
    return ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
}

int FlockRetrying(int fd, int operation) {
    int rc;
    do rc = ::flock(fd, operation);
    while (rc != 0 && errno == EINTR);
    return rc;
}

DWORD ErrorFromErrno(int e) {
    switch (e) {
        case EACCES:
        case EPERM:
            return ERROR_ACCESS_DENIED;
        case ENOENT:
            return ERROR_PATH_NOT_FOUND;
        case ENOMEM:
            return ERROR_NOT_ENOUGH_MEMORY;
        case ENAMETOOLONG:
            return ERROR_INVALID_NAME;
        case ENOSPC:
        case EDQUOT:
            return ERROR_DISK_FULL;
        default:
            return ERROR_INVALID_HANDLE;
    }
}

// The process's mappings, one per mutex file, kept for the life of the process.
class Mappings {
  public:
    SharedMutex* Find(const std::string& path) {
        auto it = map_.find(path);
        return it == map_.end() ? nullptr : it->second;
    }
    void Add(const std::string& path, SharedMutex* shared) { map_[path] = shared; }
    std::mutex& Lock() { return mutex_; }

  private:
    std::mutex mutex_;
    std::map<std::string, SharedMutex*> map_;
};

Mappings& ProcessMappings() {
    static auto* mappings = new Mappings;
    return *mappings;
}

SharedMutex* MapShared(int fd) {
    // The file's block is allocated, not only its length set: on a full disk a mapping of a file
    // without its block kills the process with SIGBUS at its first touch.
    if (const int failed = ::posix_fallocate(fd, 0, sizeof(SharedMutex)); failed != 0) {
        errno = failed;
        return nullptr;
    }
    void* p = ::mmap(nullptr, sizeof(SharedMutex), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    return p == MAP_FAILED ? nullptr : static_cast<SharedMutex*>(p);
}

bool InitialiseShared(SharedMutex* shared) {
    pthread_mutexattr_t attr;
    pthread_mutexattr_init(&attr);
    pthread_mutexattr_setpshared(&attr, PTHREAD_PROCESS_SHARED);
    pthread_mutexattr_setrobust(&attr, PTHREAD_MUTEX_ROBUST);
    pthread_mutexattr_settype(&attr, PTHREAD_MUTEX_RECURSIVE);
    int rc = pthread_mutex_init(&shared->mutex, &attr);
    pthread_mutexattr_destroy(&attr);
    if (rc != 0) return false;
    shared->magic = kMagic;
    return true;
}

class NamedMutex final : public MutexObject {
  public:
    NamedMutex(int presenceFd, SharedMutex* shared) : presence_(presenceFd), shared_(shared) {}

    bool WaitsAlone() const override { return true; }

    DWORD WaitAlone(DWORD timeoutMs) override {
        int rc;
        if (timeoutMs == INFINITE) {
            rc = pthread_mutex_lock(&shared_->mutex);
        } else if (timeoutMs == 0) {
            rc = pthread_mutex_trylock(&shared_->mutex);
        } else {
            timespec until;
            clock_gettime(CLOCK_MONOTONIC, &until);
            until.tv_sec += timeoutMs / 1000;
            until.tv_nsec += static_cast<long>(timeoutMs % 1000) * 1000000L;
            if (until.tv_nsec >= 1000000000L) {
                until.tv_sec += 1;
                until.tv_nsec -= 1000000000L;
            }
            rc = pthread_mutex_clocklock(&shared_->mutex, CLOCK_MONOTONIC, &until);
        }
        switch (rc) {
            case 0:
                return WAIT_OBJECT_0;
            case EOWNERDEAD:
                pthread_mutex_consistent(&shared_->mutex);
                return WAIT_ABANDONED;
            case EBUSY:
            case ETIMEDOUT:
                return WAIT_TIMEOUT;
            default:
                SetLastError(ERROR_INVALID_HANDLE);
                return WAIT_FAILED;
        }
    }

    bool Release() override {
        if (pthread_mutex_unlock(&shared_->mutex) == 0) return true;
        SetLastError(ERROR_NOT_OWNER);
        return false;
    }

  protected:
    bool IsSignaledFor(const WaitContext&) const override { return false; }

  private:
    FileDescriptor presence_;  // holds the shared flock while this handle is open
    SharedMutex* shared_;
};

}  // namespace

std::shared_ptr<MutexObject> OpenNamedMutex(std::wstring_view name, bool* existed) {
    auto folder = RuntimeFolder();
    if (folder.empty()) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return nullptr;
    }
    const std::string stem = FileStemFor(name);
    const auto mutexPath = folder / (stem + ".mutex");

    FileDescriptor guard(OpenLockFile(folder / (stem + ".guard")));
    if (guard.get() < 0 || FlockRetrying(guard.get(), LOCK_EX) != 0) {
        SetLastError(ErrorFromErrno(errno));
        return nullptr;
    }
    FileDescriptor presence(OpenLockFile(mutexPath));
    if (presence.get() < 0) {
        SetLastError(ErrorFromErrno(errno));
        return nullptr;
    }

    // Under the guard nobody else holds the file exclusively, so either test succeeds at once.
    const bool first = FlockRetrying(presence.get(), LOCK_EX | LOCK_NB) == 0;
    if (!first && errno != EWOULDBLOCK) {
        SetLastError(ErrorFromErrno(errno));
        return nullptr;
    }

    auto& mappings = ProcessMappings();
    std::lock_guard lock(mappings.Lock());
    SharedMutex* shared = mappings.Find(mutexPath.string());
    if (!shared) {
        // Mapped through a descriptor of its own: a mapping keeps its open file (and any flock
        // on it) alive, and the presence flock must go when the handle closes.
        FileDescriptor mapping(OpenLockFile(mutexPath));
        shared = mapping.get() < 0 ? nullptr : MapShared(mapping.get());
        if (!shared) {
            SetLastError(ErrorFromErrno(errno));
            return nullptr;
        }
        mappings.Add(mutexPath.string(), shared);
    }
    // A mutex file left by processes that have all ended (or never initialised) starts afresh.
    if ((first || shared->magic != kMagic) && !InitialiseShared(shared)) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    if (FlockRetrying(presence.get(), LOCK_SH) != 0) {
        SetLastError(ErrorFromErrno(errno));
        return nullptr;
    }
    *existed = !first;
    return std::make_shared<NamedMutex>(presence.release(), shared);
}

}  // namespace jov::win
