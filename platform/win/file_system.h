#pragma once
// Files and folders by path. Every path may be written the Windows way: backslashes become '/',
// a drive letter ("C:") is dropped, names and extensions stay as given. Names compare with case
// (this is Linux). The Windows-named calls set the last error as Windows does.

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/win/cstring.h"
#include "platform/win/export.h"
#include "platform/win/win_types.h"

inline constexpr DWORD MAX_PATH = 260;

inline constexpr DWORD FILE_ATTRIBUTE_READONLY = 0x1;
inline constexpr DWORD FILE_ATTRIBUTE_HIDDEN = 0x2;
inline constexpr DWORD FILE_ATTRIBUTE_DIRECTORY = 0x10;
inline constexpr DWORD FILE_ATTRIBUTE_ARCHIVE = 0x20;
inline constexpr DWORD FILE_ATTRIBUTE_NORMAL = 0x80;
inline constexpr DWORD INVALID_FILE_ATTRIBUTES = 0xFFFFFFFF;

struct JOV_WIN_API WIN32_FIND_DATA {
    DWORD dwFileAttributes;
    FILETIME ftCreationTime;
    FILETIME ftLastAccessTime;
    FILETIME ftLastWriteTime;
    DWORD nFileSizeHigh;
    DWORD nFileSizeLow;
    DWORD dwReserved0;
    DWORD dwReserved1;
    WCHAR cFileName[MAX_PATH];
    WCHAR cAlternateFileName[14];
};
using WIN32_FIND_DATAW = WIN32_FIND_DATA;
using LPWIN32_FIND_DATA = WIN32_FIND_DATA*;

// Copies a file with its last-write time. With failIfExists an existing target is kept and the
// copy fails with ERROR_FILE_EXISTS; otherwise the target is replaced.
JOV_WIN_API BOOL CopyFile(LPCWSTR existingFile, LPCWSTR newFile, BOOL failIfExists);
// Moves or renames a file or folder; an existing target fails with ERROR_ALREADY_EXISTS. A file
// moves across file systems by copy and delete.
JOV_WIN_API BOOL MoveFile(LPCWSTR existingFile, LPCWSTR newFile);
// MoveFile with options. MOVEFILE_REPLACE_EXISTING replaces an existing target file in one step
// (a reader sees the old file or the new one, never a mix); a target held open by a CFile gives
// ERROR_SHARING_VIOLATION, as on Windows.
inline constexpr DWORD MOVEFILE_REPLACE_EXISTING = 0x00000001;
JOV_WIN_API BOOL MoveFileEx(LPCWSTR existingFile, LPCWSTR newFile, DWORD flags);
// Deletes a file; a folder gives ERROR_ACCESS_DENIED, a file that is open (CFile) gives
// ERROR_SHARING_VIOLATION, as on Windows.
JOV_WIN_API BOOL DeleteFile(LPCWSTR file);
// Makes one folder; its parent must exist (ERROR_PATH_NOT_FOUND), an existing entry gives
// ERROR_ALREADY_EXISTS. The security attributes are not used.
JOV_WIN_API BOOL CreateDirectory(LPCWSTR folder, const void* securityAttributes);
// FILE_ATTRIBUTE_* of an entry, INVALID_FILE_ATTRIBUTES when there is none.
JOV_WIN_API DWORD GetFileAttributes(LPCWSTR path);

// Wildcard search ("C:\x\*.csv"; '*' and '?' in the last element only). "." and ".." are not
// returned; the entries come in name order. No match: INVALID_HANDLE_VALUE with
// ERROR_FILE_NOT_FOUND (ERROR_PATH_NOT_FOUND when the folder is missing). The end of the
// entries: FindNextFile gives FALSE with ERROR_NO_MORE_FILES.
JOV_WIN_API HANDLE FindFirstFile(LPCWSTR pattern, WIN32_FIND_DATA* found);
JOV_WIN_API BOOL FindNextFile(HANDLE search, WIN32_FIND_DATA* found);
JOV_WIN_API BOOL FindClose(HANDLE search);

namespace jov {

// The native path of a Windows-style path.
JOV_WIN_API std::filesystem::path NativePath(LPCWSTR path);
// A native path as wide text, its names read as UTF-8. Use it, never path::wstring(): the
// standard library's own conversion knows only ASCII here and throws on any other name, such as
// a home folder named after its user.
JOV_WIN_API std::wstring WidePath(const std::filesystem::path& path);
// The path of a wide text as it stands (no drive letter or separator changed), the reverse of
// WidePath. Use it, never path's own constructor from wide text, which throws on the same names.
JOV_WIN_API std::filesystem::path PathFromWide(std::wstring_view wide);

JOV_WIN_API bool PathExists(LPCWSTR path);
JOV_WIN_API bool FileExists(LPCWSTR path);    // an entry that is not a folder
JOV_WIN_API bool FolderExists(LPCWSTR path);  // a folder (or a link to one)
JOV_WIN_API std::optional<ULONGLONG> FileSize(LPCWSTR path);
JOV_WIN_API std::optional<std::chrono::system_clock::time_point> LastWriteTime(LPCWSTR path);

// A file time (100 ns since 1601) and back.
JOV_WIN_API FILETIME FileTimeFromTimePoint(std::chrono::system_clock::time_point time);
JOV_WIN_API std::chrono::system_clock::time_point TimePointFromFileTime(const FILETIME& time);

struct JOV_WIN_API FoundFile {
    CString name;                // the entry's name
    std::filesystem::path path;  // its native path
    bool isFolder = false;
    ULONGLONG size = 0;
    std::chrono::system_clock::time_point lastWrite;
};
// Every entry matching the pattern (see FindFirstFile), in name order; empty when none.
JOV_WIN_API std::vector<FoundFile> FindFiles(LPCWSTR pattern);
// Windows wildcards: '*' any run of characters, '?' one character; "*.*" matches every name.
JOV_WIN_API bool MatchesWildcard(const std::wstring& pattern, const std::wstring& name);

// Makes the folder and every missing folder above it: ERROR_SUCCESS when it exists afterwards,
// else the error (ERROR_ALREADY_EXISTS when a file has the name).
JOV_WIN_API DWORD CreateFolderChain(LPCWSTR folder);

// Every file and folder the process creates from now on, by any library, is its user's alone
// (the umask 077): programs that write the user's data folder call it first.
JOV_WIN_API void RestrictNewFilesToOwner();
// Removes a folder with everything in it. Refused with ERROR_ACCESS_DENIED for "/", the user's
// home folder, $JOV_HOME, the user's config, data and runtime folders and every folder above
// any of them; ERROR_PATH_NOT_FOUND when it does not exist, ERROR_DIRECTORY for a file. A link
// is removed, never followed.
JOV_WIN_API DWORD RemoveFolderTree(LPCWSTR folder);
// Whether RemoveFolderTree refuses the folder.
JOV_WIN_API bool IsProtectedFolder(LPCWSTR folder);

// Opens a web address or a file in the user's browser (xdg-open). Returns whether the opener
// could be started; it is not waited for.
JOV_WIN_API bool OpenInBrowser(LPCWSTR urlOrFile);

// Runs a program with the arguments (no shell), its standard input /dev/null, and waits up to
// `timeoutMs` for its end. Its exit code; -1 when it could not be started, did not exit normally
// or outlived the time (it is then killed).
JOV_WIN_API int RunProgramToEnd(const std::filesystem::path& program,
                                const std::vector<std::string>& arguments, int timeoutMs);
// Starts a program with the arguments (no shell), its standard input /dev/null, without waiting
// for it (its end is collected in the background, and `ended` is then called on that thread).
// False when it could not be started.
JOV_WIN_API bool StartProgram(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                              std::function<void()> ended = {});

}  // namespace jov
