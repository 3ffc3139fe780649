#pragma once
// Translation of the C library's errno values into the Win32 error codes that callers of this
// layer test for (GetLastError, CFileException's OS error, registry results).

#include <filesystem>

#include "platform/win/export.h"
#include "platform/win/win_types.h"

namespace jov {

// The Win32 code closest to errno `err`; an unknown value gives ERROR_GEN_FAILURE.
JOV_WIN_API DWORD Win32ErrorFromErrno(int err);

// As Win32ErrorFromErrno for a failure on `path`: a missing entry is ERROR_FILE_NOT_FOUND when
// its folder exists and ERROR_PATH_NOT_FOUND when the folder is missing too, as Windows tells.
JOV_WIN_API DWORD Win32ErrorFromErrno(int err, const std::filesystem::path& path);

// errno translated, then stored as the calling thread's last error; returns the code.
JOV_WIN_API DWORD SetLastErrorFromErrno(int err);

}  // namespace jov
