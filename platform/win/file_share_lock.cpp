#include "platform/win/file_share_lock.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdint>

namespace jov {
namespace {

// Four mark bytes near the largest offset: no file reaches them and no byte-range lock of file
// content overlaps them.
constexpr off_t kMarks = static_cast<off_t>(0x7FFFFFFFFFFF0000LL);
constexpr off_t kAccessRead = kMarks + 0;
constexpr off_t kAccessWrite = kMarks + 1;
constexpr off_t kDenyRead = kMarks + 2;
constexpr off_t kDenyWrite = kMarks + 3;

bool Lock(int fd, off_t byte) {
    struct flock lock {};
    lock.l_type = F_RDLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = byte;
    lock.l_len = 1;
    return fcntl(fd, F_OFD_SETLK, &lock) == 0;
}

// Whether another open file description holds any lock on [byte, byte + length).
bool OthersHold(int fd, off_t byte, off_t length) {
    struct flock probe {};
    probe.l_type = F_WRLCK;
    probe.l_whence = SEEK_SET;
    probe.l_start = byte;
    probe.l_len = length;
    if (fcntl(fd, F_OFD_GETLK, &probe) != 0) return false;
    return probe.l_type != F_UNLCK;
}

}  // namespace

bool FileShareLock::Acquire(int fd, unsigned access, unsigned deny) {
    // Mark first, then look: of two racing openers at least one sees the other.
    bool marked = true;
    if (access & kRead) marked = marked && Lock(fd, kAccessRead);
    if (access & kWrite) marked = marked && Lock(fd, kAccessWrite);
    if (deny & kRead) marked = marked && Lock(fd, kDenyRead);
    if (deny & kWrite) marked = marked && Lock(fd, kDenyWrite);
    // A descriptor that cannot carry the marks (no read permission on the file, a file system
    // without locks) takes part in no sharing rule.
    if (!marked) return true;
    if ((access & kRead) && OthersHold(fd, kDenyRead, 1)) return false;
    if ((access & kWrite) && OthersHold(fd, kDenyWrite, 1)) return false;
    if ((deny & kRead) && OthersHold(fd, kAccessRead, 1)) return false;
    if ((deny & kWrite) && OthersHold(fd, kAccessWrite, 1)) return false;
    return true;
}

bool FileShareLock::IsHeld(int fd) { return OthersHold(fd, kMarks, 4); }

bool FileShareLock::IsHeld(const std::filesystem::path& file) {
    int fd = open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return false;
    bool held = IsHeld(fd);
    close(fd);
    return held;
}

}  // namespace jov
