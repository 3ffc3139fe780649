#include "platform/win/os_error.h"

#include <cerrno>

namespace jov {

DWORD Win32ErrorFromErrno(int err) {
    switch (err) {
        case 0:
            return ERROR_SUCCESS;
        case ENOENT:
            return ERROR_FILE_NOT_FOUND;
        case ENOTDIR:
            return ERROR_PATH_NOT_FOUND;
        case EACCES:
        case EPERM:
        case EROFS:
        case EISDIR:
            return ERROR_ACCESS_DENIED;
        case EEXIST:
            return ERROR_FILE_EXISTS;
        case EMFILE:
        case ENFILE:
            return ERROR_TOO_MANY_OPEN_FILES;
        case ENOSPC:
        case EDQUOT:
            return ERROR_DISK_FULL;
        case ENAMETOOLONG:
            return ERROR_FILENAME_EXCED_RANGE;
        case ENOTEMPTY:
            return ERROR_DIR_NOT_EMPTY;
        case EXDEV:
            return ERROR_NOT_SAME_DEVICE;
        case EBUSY:
            return ERROR_BUSY;
        case ETXTBSY:
            return ERROR_SHARING_VIOLATION;
        case EAGAIN:
            return ERROR_LOCK_VIOLATION;
        case EINVAL:
            return ERROR_INVALID_PARAMETER;
        case EBADF:
            return ERROR_INVALID_HANDLE;
        case ENOMEM:
            return ERROR_NOT_ENOUGH_MEMORY;
        case ELOOP:
            return ERROR_BAD_PATHNAME;
        case EIO:
            return ERROR_GEN_FAILURE;
        case ESPIPE:
            return ERROR_SEEK_ON_DEVICE;
        case ENOTSUP:
            return ERROR_NOT_SUPPORTED;
        default:
            return ERROR_GEN_FAILURE;
    }
}

DWORD Win32ErrorFromErrno(int err, const std::filesystem::path& path) {
    if (err != ENOENT) return Win32ErrorFromErrno(err);
    std::error_code ec;
    std::filesystem::path folder = path.parent_path();
    if (folder.empty() || std::filesystem::is_directory(folder, ec)) return ERROR_FILE_NOT_FOUND;
    return ERROR_PATH_NOT_FOUND;
}

DWORD SetLastErrorFromErrno(int err) {
    DWORD code = Win32ErrorFromErrno(err);
    SetLastError(code);
    return code;
}

}  // namespace jov
