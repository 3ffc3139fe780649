#include "platform/win/file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/win/file_share_lock.h"
#include "platform/win/file_system.h"
#include "platform/win/os_error.h"

namespace {

constexpr UINT kAccessMask = 0x3;
constexpr UINT kShareMask = 0x70;

// The share mode as the marks of FileShareLock: what this holder denies to others.
unsigned DeniedBy(UINT flags) {
    switch (flags & kShareMask) {
        case CFile::shareDenyWrite:
            return jov::FileShareLock::kWrite;
        case CFile::shareDenyRead:
            return jov::FileShareLock::kRead;
        case CFile::shareDenyNone:
            return 0;
        default:
            return jov::FileShareLock::kRead | jov::FileShareLock::kWrite;  // compat, exclusive
    }
}

unsigned AccessOf(UINT flags) {
    switch (flags & kAccessMask) {
        case CFile::modeWrite:
            return jov::FileShareLock::kWrite;
        case CFile::modeReadWrite:
            return jov::FileShareLock::kRead | jov::FileShareLock::kWrite;
        default:
            return jov::FileShareLock::kRead;
    }
}

bool Fail(CFileException* error, DWORD code, LPCWSTR fileName) {
    SetLastError(code);
    if (error) {
        error->m_lOsError = static_cast<LONG>(code);
        error->m_cause = CFileException::OsErrorToException(static_cast<LONG>(code));
        error->m_strFileName = fileName;
    }
    return false;
}

}  // namespace

int CFileException::OsErrorToException(LONG osError) {
    switch (osError) {
        case ERROR_SUCCESS:
            return none;
        case ERROR_FILE_NOT_FOUND:
            return fileNotFound;
        case ERROR_PATH_NOT_FOUND:
        case ERROR_INVALID_NAME:
        case ERROR_BAD_PATHNAME:
        case ERROR_FILENAME_EXCED_RANGE:
        case ERROR_DIRECTORY:
            return badPath;
        case ERROR_TOO_MANY_OPEN_FILES:
            return tooManyOpenFiles;
        case ERROR_ACCESS_DENIED:
        case ERROR_FILE_EXISTS:
        case ERROR_ALREADY_EXISTS:
            return accessDenied;
        case ERROR_INVALID_HANDLE:
            return invalidFile;
        case ERROR_CURRENT_DIRECTORY:
            return removeCurrentDir;
        case ERROR_NEGATIVE_SEEK:
        case ERROR_SEEK_ON_DEVICE:
            return badSeek;
        case ERROR_WRITE_FAULT:
        case ERROR_READ_FAULT:
        case ERROR_GEN_FAILURE:
            return hardIO;
        case ERROR_SHARING_VIOLATION:
            return sharingViolation;
        case ERROR_LOCK_VIOLATION:
            return lockViolation;
        case ERROR_DISK_FULL:
        case ERROR_HANDLE_DISK_FULL:
            return diskFull;
        case ERROR_HANDLE_EOF:
            return endOfFile;
        default:
            return genericException;
    }
}

CFile::~CFile() {
    if (fd_ >= 0) ::close(fd_);
}

BOOL CFile::Open(LPCWSTR fileName, UINT openFlags, CFileException* error) {
    if (fd_ >= 0) Close();
    if (error) *error = CFileException();
    if (!fileName || !*fileName) return Fail(error, ERROR_INVALID_NAME, fileName);
    std::filesystem::path path = jov::NativePath(fileName);

    const UINT access = openFlags & kAccessMask;
    // The marks of the share mode need a descriptor that may read, so a write-only open asks for
    // reading too when the file allows it; Read still refuses by the mode given.
    int flags = O_CLOEXEC | (access == modeRead ? O_RDONLY : O_RDWR);
    if (openFlags & modeCreate) flags |= O_CREAT;
    // A file this process creates is its user's alone (data, caches, settings exports).
    int fd = ::open(path.c_str(), flags, 0600);
    if (fd < 0 && errno == EACCES && access == modeWrite)
        fd = ::open(path.c_str(), (flags & ~O_RDWR) | O_WRONLY, 0600);
    if (fd < 0) return Fail(error, jov::Win32ErrorFromErrno(errno, path), fileName);

    struct stat info {};
    if (fstat(fd, &info) != 0 || S_ISDIR(info.st_mode)) {
        ::close(fd);
        return Fail(error, ERROR_ACCESS_DENIED, fileName);
    }
    if (!jov::FileShareLock::Acquire(fd, AccessOf(openFlags), DeniedBy(openFlags))) {
        ::close(fd);
        return Fail(error, ERROR_SHARING_VIOLATION, fileName);
    }
    // Emptied only once the share mode admitted us: a refused open leaves the holder's data alone.
    if ((openFlags & modeCreate) && !(openFlags & modeNoTruncate) && S_ISREG(info.st_mode) &&
        info.st_size > 0 && ftruncate(fd, 0) != 0) {
        int err = errno;
        ::close(fd);
        return Fail(error, jov::Win32ErrorFromErrno(err), fileName);
    }
    fd_ = fd;
    flags_ = openFlags;
    path_ = fileName;
    m_hFile = reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(fd));
    SetLastError(ERROR_SUCCESS);
    return TRUE;
}

void CFile::Close() {
    if (fd_ >= 0) {
        if (::close(fd_) != 0) jov::SetLastErrorFromErrno(errno);
    }
    fd_ = -1;
    flags_ = 0;
    path_.Empty();
    m_hFile = INVALID_HANDLE_VALUE;
}

void CFile::Abort() {
    DWORD saved = GetLastError();
    Close();
    SetLastError(saved);
}

bool CFile::CanRead() const {
    if (fd_ < 0) {
        SetLastError(ERROR_INVALID_HANDLE);
        return false;
    }
    if ((flags_ & kAccessMask) == modeWrite) {
        SetLastError(ERROR_ACCESS_DENIED);
        return false;
    }
    return true;
}

bool CFile::CanWrite() const {
    if (fd_ < 0) {
        SetLastError(ERROR_INVALID_HANDLE);
        return false;
    }
    if ((flags_ & kAccessMask) == modeRead) {
        SetLastError(ERROR_ACCESS_DENIED);
        return false;
    }
    return true;
}

UINT CFile::Read(void* buffer, UINT count) {
    if (!CanRead()) return 0;
    if (count == 0) return 0;
    if (!buffer) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    auto* out = static_cast<char*>(buffer);
    UINT done = 0;
    while (done < count) {
        ssize_t n = ::read(fd_, out + done, count - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            jov::SetLastErrorFromErrno(errno);
            return done;
        }
        if (n == 0) break;
        done += static_cast<UINT>(n);
    }
    SetLastError(ERROR_SUCCESS);
    return done;
}

BOOL CFile::Write(const void* buffer, UINT count) {
    if (!CanWrite()) return FALSE;
    if (count == 0) return TRUE;
    if (!buffer) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const auto* in = static_cast<const char*>(buffer);
    UINT done = 0;
    while (done < count) {
        ssize_t n = ::write(fd_, in + done, count - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            jov::SetLastErrorFromErrno(n < 0 ? errno : ENOSPC);
            return FALSE;
        }
        done += static_cast<UINT>(n);
    }
    return TRUE;
}

ULONGLONG CFile::Seek(LONGLONG offset, UINT from) {
    if (fd_ < 0) {
        SetLastError(ERROR_INVALID_HANDLE);
        return static_cast<ULONGLONG>(-1);
    }
    int whence = from == current ? SEEK_CUR : from == end ? SEEK_END : SEEK_SET;
    off_t at = ::lseek(fd_, static_cast<off_t>(offset), whence);
    if (at < 0) {
        SetLastError(errno == EINVAL ? ERROR_NEGATIVE_SEEK : jov::Win32ErrorFromErrno(errno));
        return static_cast<ULONGLONG>(-1);
    }
    return static_cast<ULONGLONG>(at);
}

ULONGLONG CFile::GetPosition() const {
    if (fd_ < 0) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    off_t at = ::lseek(fd_, 0, SEEK_CUR);
    return at < 0 ? 0 : static_cast<ULONGLONG>(at);
}

ULONGLONG CFile::GetLength() const {
    struct stat info {};
    if (fd_ < 0 || fstat(fd_, &info) != 0) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    return static_cast<ULONGLONG>(info.st_size);
}

BOOL CFile::SetLength(ULONGLONG newLength) {
    if (!CanWrite()) return FALSE;
    if (ftruncate(fd_, static_cast<off_t>(newLength)) != 0) {
        jov::SetLastErrorFromErrno(errno);
        return FALSE;
    }
    return TRUE;
}

BOOL CFile::RestrictToOwner() {
    if (fd_ < 0) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    // By the descriptor, so the file changed is the one open, whatever its name points at now.
    if (::fchmod(fd_, S_IRUSR | S_IWUSR) != 0) {
        jov::SetLastErrorFromErrno(errno);
        return FALSE;
    }
    return TRUE;
}

BOOL CFile::Flush() {
    if (fd_ < 0) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    // Written bytes are already with the system; Flush makes them durable as FlushFileBuffers does.
    if ((flags_ & kAccessMask) != modeRead && fdatasync(fd_) != 0 && errno != EINVAL) {
        jov::SetLastErrorFromErrno(errno);
        return FALSE;
    }
    return TRUE;
}

CString CFile::GetFileName() const {
    int slash = -1;
    for (int i = path_.GetLength() - 1; i >= 0; --i) {
        if (path_[i] == L'\\' || path_[i] == L'/') {
            slash = i;
            break;
        }
    }
    return path_.Mid(slash + 1);
}
