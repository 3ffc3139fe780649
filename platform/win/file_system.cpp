#include "platform/win/file_system.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <signal.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cwctype>
#include <string>
#include <thread>

#include "platform/win/desktop_folders.h"
#include "platform/win/file_share_lock.h"
#include "platform/win/folders.h"
#include "platform/win/handle_table.h"
#include "platform/win/os_error.h"
#include "platform/win/page_opener.h"
#include "platform/win/text_convert.h"

namespace fs = std::filesystem;

namespace jov {
namespace {

using std::chrono::system_clock;

// 100-ns intervals between 1601-01-01 and 1970-01-01.
constexpr std::int64_t kFileTimeEpochOffset = 116444736000000000LL;

system_clock::time_point TimePointFromStat(const struct stat& info) {
    auto since = std::chrono::seconds(info.st_mtim.tv_sec) + std::chrono::nanoseconds(info.st_mtim.tv_nsec);
    return system_clock::time_point(std::chrono::duration_cast<system_clock::duration>(since));
}

bool Stat(LPCWSTR path, struct stat& info) {
    if (!path || !*path) return false;
    return ::stat(NativePath(path).c_str(), &info) == 0;
}

BOOL Fail(DWORD code) {
    SetLastError(code);
    return FALSE;
}

BOOL FailErrno(int err, const fs::path& path) { return Fail(Win32ErrorFromErrno(err, path)); }

bool WriteAll(int fd, const char* data, size_t size) {
    while (size > 0) {
        ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

// Copies `from` to `to`, holding both as Windows does: the source may be read by others but not
// written, the target is held exclusively while it is written.
BOOL CopyNative(const fs::path& from, const fs::path& to, bool failIfExists) {
    int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) return FailErrno(errno, from);
    struct stat info {};
    if (fstat(in, &info) != 0 || S_ISDIR(info.st_mode)) {
        ::close(in);
        return Fail(ERROR_ACCESS_DENIED);
    }
    if (!FileShareLock::Acquire(in, FileShareLock::kRead, FileShareLock::kWrite)) {
        ::close(in);
        return Fail(ERROR_SHARING_VIOLATION);
    }
    int flags = O_RDWR | O_CREAT | O_CLOEXEC | (failIfExists ? O_EXCL : 0);
    int out = ::open(to.c_str(), flags, info.st_mode & 07777);
    if (out < 0) {
        int err = errno;
        ::close(in);
        return Fail(err == EEXIST ? ERROR_FILE_EXISTS : Win32ErrorFromErrno(err, to));
    }
    bool created = failIfExists;
    if (!FileShareLock::Acquire(out, FileShareLock::kWrite, FileShareLock::kRead | FileShareLock::kWrite)) {
        ::close(in);
        ::close(out);
        return Fail(ERROR_SHARING_VIOLATION);
    }
    DWORD error = ERROR_SUCCESS;
    if (ftruncate(out, 0) != 0) error = Win32ErrorFromErrno(errno);
    std::string buffer(256 * 1024, '\0');
    while (error == ERROR_SUCCESS) {
        ssize_t n = ::read(in, buffer.data(), buffer.size());
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) error = Win32ErrorFromErrno(errno);
        if (n <= 0) break;
        if (!WriteAll(out, buffer.data(), static_cast<size_t>(n)))
            error = Win32ErrorFromErrno(errno ? errno : ENOSPC);
    }
    if (error == ERROR_SUCCESS) {
        struct timespec times[2] = {info.st_atim, info.st_mtim};
        futimens(out, times);
    }
    ::close(in);
    if (::close(out) != 0 && error == ERROR_SUCCESS) error = Win32ErrorFromErrno(errno);
    if (error != ERROR_SUCCESS) {
        // A half-written copy that we made is no copy.
        if (created) ::unlink(to.c_str());
        return Fail(error);
    }
    SetLastError(ERROR_SUCCESS);
    return TRUE;
}

struct Search {
    std::vector<FoundFile> entries;
    size_t next = 0;
};

HandleTable<Search>& Searches() {
    static HandleTable<Search> table;
    return table;
}

void Fill(const FoundFile& entry, WIN32_FIND_DATA* data) {
    *data = WIN32_FIND_DATA{};
    data->dwFileAttributes = entry.isFolder ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_ARCHIVE;
    data->ftLastWriteTime = FileTimeFromTimePoint(entry.lastWrite);
    data->ftCreationTime = data->ftLastWriteTime;
    data->ftLastAccessTime = data->ftLastWriteTime;
    data->nFileSizeHigh = static_cast<DWORD>(entry.size >> 32);
    data->nFileSizeLow = static_cast<DWORD>(entry.size & 0xFFFFFFFFu);
    const std::wstring& name = entry.name.str();
    size_t length = std::min<size_t>(name.size(), MAX_PATH - 1);
    std::copy_n(name.data(), length, data->cFileName);
    data->cFileName[length] = L'\0';
}

// The folder and the last element of a search pattern.
std::pair<fs::path, std::wstring> SplitPattern(LPCWSTR pattern) {
    fs::path native = NativePath(pattern);
    std::wstring last = WideFromUtf8(native.filename().string());
    fs::path folder = native.parent_path();
    if (folder.empty()) folder = ".";
    return {folder, last};
}

bool HasWildcard(const std::wstring& s) { return s.find_first_of(L"*?") != std::wstring::npos; }

// Whether `folder` is `inner` or lies above it.
bool IsSameOrAbove(const fs::path& folder, const fs::path& inner) {
    if (inner.empty()) return false;
    auto f = folder.begin();
    auto i = inner.begin();
    for (; f != folder.end(); ++f, ++i) {
        if (i == inner.end() || *f != *i) return false;
    }
    return true;
}

fs::path Resolved(const fs::path& path) {
    std::error_code ec;
    fs::path resolved = fs::weakly_canonical(path, ec);
    return ec ? path.lexically_normal() : resolved;
}

// An absolute, normal path whose folders are resolved but whose last element is kept as it is
// (a link is itself the thing removed).
fs::path FolderTarget(const fs::path& native) {
    std::error_code ec;
    fs::path absolute = fs::absolute(native, ec).lexically_normal();
    if (!absolute.has_filename()) absolute = absolute.parent_path();  // "x/" -> "x"
    if (absolute == absolute.root_path() || !absolute.has_filename()) return absolute.root_path();
    return Resolved(absolute.parent_path()) / absolute.filename();
}

bool IsGuarded(const fs::path& target) {
    std::vector<fs::path> protectedFolders = {fs::path("/")};
    if (const char* home = std::getenv("HOME"); home && *home) protectedFolders.push_back(home);
    if (const char* root = std::getenv("JOV_HOME"); root && *root) protectedFolders.push_back(root);
    for (const fs::path& own : {ConfigFolder(), DataFolder(), RuntimeFolder()})
        if (!own.empty()) protectedFolders.push_back(own);
    for (const fs::path& folder : protectedFolders) {
        if (IsSameOrAbove(target, Resolved(folder))) return true;
        if (IsSameOrAbove(target, folder.lexically_normal())) return true;
    }
    return false;
}

// The first executable file of that name in the folders of $PATH; empty when there is none.
fs::path FindProgram(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::string folders = path ? path : "";
    size_t start = 0;
    while (start <= folders.size()) {
        size_t end = folders.find(':', start);
        std::string folder =
            folders.substr(start, end == std::string::npos ? std::string::npos : end - start);
        fs::path candidate = fs::path(folder.empty() ? "." : folder) / name;
        struct stat info {};
        if (::stat(candidate.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
            access(candidate.c_str(), X_OK) == 0)
            return candidate;
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return {};
}

bool LooksLikeUrl(const std::wstring& s) {
    size_t colon = s.find(L':');
    // "C:\x" is a drive, not a scheme.
    if (colon == std::wstring::npos || colon < 2) return false;
    if (!std::iswalpha(s[0])) return false;
    for (size_t i = 1; i < colon; ++i) {
        wchar_t c = s[i];
        if (!(std::iswalnum(c) || c == L'+' || c == L'-' || c == L'.')) return false;
    }
    return true;
}

}  // namespace

fs::path NativePath(LPCWSTR path) {
    if (!path) return {};
    std::wstring s(path);
    if (s.size() >= 2 && s[1] == L':' && std::iswalpha(s[0])) s.erase(0, 2);
    std::replace(s.begin(), s.end(), L'\\', L'/');
    return fs::path(Utf8FromWide(s));
}

std::wstring WidePath(const fs::path& path) { return WideFromUtf8(path.native()); }

fs::path PathFromWide(std::wstring_view wide) { return fs::path(Utf8FromWide(wide)); }

bool PathExists(LPCWSTR path) {
    struct stat info {};
    return Stat(path, info);
}

bool FileExists(LPCWSTR path) {
    struct stat info {};
    return Stat(path, info) && !S_ISDIR(info.st_mode);
}

bool FolderExists(LPCWSTR path) {
    struct stat info {};
    return Stat(path, info) && S_ISDIR(info.st_mode);
}

std::optional<ULONGLONG> FileSize(LPCWSTR path) {
    struct stat info {};
    if (!Stat(path, info) || S_ISDIR(info.st_mode)) return std::nullopt;
    return static_cast<ULONGLONG>(info.st_size);
}

std::optional<system_clock::time_point> LastWriteTime(LPCWSTR path) {
    struct stat info {};
    if (!Stat(path, info)) return std::nullopt;
    return TimePointFromStat(info);
}

FILETIME FileTimeFromTimePoint(system_clock::time_point time) {
    auto ticks = std::chrono::duration_cast<std::chrono::duration<std::int64_t, std::ratio<1, 10000000>>>(
                     time.time_since_epoch())
                     .count() +
                 kFileTimeEpochOffset;
    auto value = static_cast<std::uint64_t>(ticks);
    return FILETIME{static_cast<DWORD>(value & 0xFFFFFFFFu), static_cast<DWORD>(value >> 32)};
}

system_clock::time_point TimePointFromFileTime(const FILETIME& time) {
    auto value = (static_cast<std::int64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
    std::chrono::duration<std::int64_t, std::ratio<1, 10000000>> since(value - kFileTimeEpochOffset);
    return system_clock::time_point(std::chrono::duration_cast<system_clock::duration>(since));
}

bool MatchesWildcard(const std::wstring& pattern, const std::wstring& name) {
    if (pattern == L"*.*" || pattern == L"*") return true;
    // Iterative match with backtracking to the last '*'.
    size_t p = 0, n = 0, star = std::wstring::npos, resume = 0;
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == L'?' || pattern[p] == name[n])) {
            ++p;
            ++n;
        } else if (p < pattern.size() && pattern[p] == L'*') {
            star = p++;
            resume = n;
        } else if (star != std::wstring::npos) {
            p = star + 1;
            n = ++resume;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == L'*') ++p;
    return p == pattern.size();
}

std::vector<FoundFile> FindFiles(LPCWSTR pattern) {
    std::vector<FoundFile> found;
    if (!pattern || !*pattern) return found;
    auto [folder, last] = SplitPattern(pattern);
    if (last.empty()) return found;
    auto add = [&found](const fs::path& path, const std::wstring& name) {
        struct stat info {};
        if (::stat(path.c_str(), &info) != 0 && ::lstat(path.c_str(), &info) != 0) return;
        FoundFile entry;
        entry.name = CString(name);
        entry.path = path;
        entry.isFolder = S_ISDIR(info.st_mode);
        entry.size = entry.isFolder ? 0 : static_cast<ULONGLONG>(info.st_size);
        entry.lastWrite = TimePointFromStat(info);
        found.push_back(std::move(entry));
    };
    if (!HasWildcard(last)) {
        if (last != L"." && last != L"..") add(folder / Utf8FromWide(last), last);
        return found;
    }
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::wstring name = WideFromUtf8(it->path().filename().string());
        if (MatchesWildcard(last, name)) add(it->path(), name);
    }
    std::sort(found.begin(), found.end(),
              [](const FoundFile& a, const FoundFile& b) { return a.name < b.name; });
    return found;
}

DWORD CreateFolderChain(LPCWSTR folder) {
    if (!folder || !*folder) return ERROR_INVALID_PARAMETER;
    fs::path native = NativePath(folder);
    std::error_code ec;
    if (fs::is_directory(native, ec)) return ERROR_SUCCESS;
    if (fs::exists(native, ec)) return ERROR_ALREADY_EXISTS;
    // Made one level at a time so that each new folder is the user's alone (mode 0700).
    fs::path made;
    for (const fs::path& part : native) {
        made /= part;
        if (fs::is_directory(made, ec)) continue;
        if (::mkdir(made.c_str(), 0700) != 0 && errno != EEXIST) {
            const int error = errno;
            return fs::is_directory(native, ec) ? ERROR_SUCCESS : Win32ErrorFromErrno(error);
        }
    }
    return ERROR_SUCCESS;
}

void RestrictNewFilesToOwner() { ::umask(077); }

DWORD RemoveFolderTree(LPCWSTR folder) {
    if (!folder || !*folder) return ERROR_INVALID_PARAMETER;
    fs::path target = FolderTarget(NativePath(folder));
    if (IsGuarded(target)) return ERROR_ACCESS_DENIED;
    struct stat info {};
    if (::lstat(target.c_str(), &info) != 0)
        return errno == ENOENT || errno == ENOTDIR ? ERROR_PATH_NOT_FOUND : Win32ErrorFromErrno(errno);
    if (S_ISLNK(info.st_mode)) {
        struct stat pointed {};
        if (::stat(target.c_str(), &pointed) != 0 || !S_ISDIR(pointed.st_mode)) return ERROR_DIRECTORY;
        return ::unlink(target.c_str()) == 0 ? ERROR_SUCCESS : Win32ErrorFromErrno(errno);
    }
    if (!S_ISDIR(info.st_mode)) return ERROR_DIRECTORY;
    std::error_code ec;
    fs::remove_all(target, ec);
    return ec ? Win32ErrorFromErrno(ec.value()) : ERROR_SUCCESS;
}

bool IsProtectedFolder(LPCWSTR folder) {
    if (!folder || !*folder) return true;
    return IsGuarded(FolderTarget(NativePath(folder)));
}

namespace {

// What a program started from here begins with: the signals of a fresh program and no
// descriptor but its standard streams. This process's threads block the stop signals (one thread
// waits for them) and ignore broken pipes, and libraries here open descriptors without
// close-on-exec (libcurl's wake-up pairs and connections); a spawned program would keep all of
// it: the IQFeed client could then be stopped neither with SIGTERM nor with Ctrl+C, and would
// hold the engine's connections open after the engine ended.
class FreshStart {
  public:
    // The program's input is /dev/null, or this process's input when inheritInput.
    explicit FreshStart(bool inheritInput) {
        posix_spawnattr_init(&attributes_);
        sigset_t none;
        sigemptyset(&none);
        posix_spawnattr_setsigmask(&attributes_, &none);
        sigset_t defaults;
        sigemptyset(&defaults);
        sigaddset(&defaults, SIGPIPE);
        posix_spawnattr_setsigdefault(&attributes_, &defaults);
        posix_spawnattr_setflags(&attributes_, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
        posix_spawn_file_actions_init(&actions_);
        if (!inheritInput) posix_spawn_file_actions_addopen(&actions_, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addclosefrom_np(&actions_, 3);
    }
    ~FreshStart() {
        posix_spawn_file_actions_destroy(&actions_);
        posix_spawnattr_destroy(&attributes_);
    }
    FreshStart(const FreshStart&) = delete;
    FreshStart& operator=(const FreshStart&) = delete;

    // The program's pid; 0 when it could not be started. It gets the desktop's folders as the
    // user has them.
    pid_t Spawn(const char* program, char* const argv[], bool searchPath) const {
        std::vector<std::string> entries = UserProgramEnvironment();
        std::vector<char*> environment;
        for (std::string& entry : entries) environment.push_back(entry.data());
        environment.push_back(nullptr);
        pid_t pid = 0;
        const int failed =
            searchPath ? posix_spawnp(&pid, program, &actions_, &attributes_, argv, environment.data())
                       : posix_spawn(&pid, program, &actions_, &attributes_, argv, environment.data());
        return failed ? 0 : pid;
    }

  private:
    posix_spawnattr_t attributes_;
    posix_spawn_file_actions_t actions_;
};

}  // namespace

bool OpenInBrowser(LPCWSTR urlOrFile) { return OpenInBrowser(urlOrFile, {}); }

bool OpenInBrowser(LPCWSTR urlOrFile, std::function<void(int status)> failed) {
    if (!urlOrFile || !*urlOrFile) return false;
    std::wstring given(urlOrFile);
    std::string target;
    if (LooksLikeUrl(given)) {
        target = Utf8FromWide(given);
    } else {
        target = NativePath(urlOrFile).string();
        // A name that begins with '-' would be read as an option of the opener.
        if (!target.empty() && target[0] == '-') target = "./" + target;
    }
    // Found on PATH first, so that a missing opener is known before anything is started.
    fs::path opener = FindProgram("xdg-open");
    if (opener.empty()) return false;
    std::string program = opener.string();
    char* argv[] = {program.data(), target.data(), nullptr};
    const pid_t pid = FreshStart(true).Spawn(program.c_str(), argv, false);
    if (pid == 0) return false;
    // Reaped in the background so that the opener leaves no zombie behind; nobody waits for it.
    std::thread([pid, failed = std::move(failed)] {
        int status = 0;
        if (::waitpid(pid, &status, 0) != pid) return;
        const int code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        if (code != 0 && failed) failed(code);
    }).detach();
    return true;
}

namespace {

// Spawns the program; 0 when it could not be started.
pid_t SpawnProgram(const fs::path& program, const std::vector<std::string>& arguments, bool searchPath) {
    std::vector<std::string> words{program.string()};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    return FreshStart(false).Spawn(words[0].c_str(), argv.data(), searchPath);
}

}  // namespace

bool StartProgram(const fs::path& program, const std::vector<std::string>& arguments,
                  std::function<void()> ended) {
    const pid_t pid = SpawnProgram(program, arguments, true);
    if (pid == 0) return false;
    std::thread([pid, ended = std::move(ended)] {
        int status = 0;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        if (ended) ended();
    }).detach();
    return true;
}

int RunProgramToEnd(const fs::path& program, const std::vector<std::string>& arguments, int timeoutMs) {
    const pid_t pid = SpawnProgram(program, arguments, false);
    if (pid == 0) return -1;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    int status = 0;
    for (;;) {
        const pid_t done = ::waitpid(pid, &status, WNOHANG);
        if (done == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        if (done < 0 && errno != EINTR) return -1;
        if (std::chrono::steady_clock::now() >= deadline) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

}  // namespace jov

BOOL CopyFile(LPCWSTR existingFile, LPCWSTR newFile, BOOL failIfExists) {
    if (!existingFile || !*existingFile || !newFile || !*newFile) return jov::Fail(ERROR_INVALID_PARAMETER);
    return jov::CopyNative(jov::NativePath(existingFile), jov::NativePath(newFile), failIfExists != FALSE);
}

BOOL MoveFile(LPCWSTR existingFile, LPCWSTR newFile) {
    if (!existingFile || !*existingFile || !newFile || !*newFile) return jov::Fail(ERROR_INVALID_PARAMETER);
    fs::path from = jov::NativePath(existingFile);
    fs::path to = jov::NativePath(newFile);
    struct stat info {};
    if (::lstat(from.c_str(), &info) != 0) return jov::FailErrno(errno, from);
    if (!S_ISDIR(info.st_mode) && jov::FileShareLock::IsHeld(from)) return jov::Fail(ERROR_SHARING_VIOLATION);
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) {
        SetLastError(ERROR_SUCCESS);
        return TRUE;
    }
    int err = errno;
    if (err == EEXIST) return jov::Fail(ERROR_ALREADY_EXISTS);
    if (err == EINVAL || err == ENOSYS) {
        // A file system without no-replace renames.
        struct stat existing {};
        if (::lstat(to.c_str(), &existing) == 0) return jov::Fail(ERROR_ALREADY_EXISTS);
        if (::rename(from.c_str(), to.c_str()) == 0) {
            SetLastError(ERROR_SUCCESS);
            return TRUE;
        }
        err = errno;
    }
    if (err == EXDEV && !S_ISDIR(info.st_mode)) {
        if (!jov::CopyNative(from, to, true)) return FALSE;
        if (::unlink(from.c_str()) != 0) {
            int unlinkErr = errno;
            ::unlink(to.c_str());
            return jov::FailErrno(unlinkErr, from);
        }
        SetLastError(ERROR_SUCCESS);
        return TRUE;
    }
    return jov::FailErrno(err, to);
}

BOOL MoveFileEx(LPCWSTR existingFile, LPCWSTR newFile, DWORD flags) {
    if (!(flags & MOVEFILE_REPLACE_EXISTING)) return MoveFile(existingFile, newFile);
    if (!existingFile || !*existingFile || !newFile || !*newFile) return jov::Fail(ERROR_INVALID_PARAMETER);
    fs::path from = jov::NativePath(existingFile);
    fs::path to = jov::NativePath(newFile);
    struct stat info {};
    if (::lstat(from.c_str(), &info) != 0) return jov::FailErrno(errno, from);
    if (S_ISDIR(info.st_mode)) return MoveFile(existingFile, newFile);
    if (jov::FileShareLock::IsHeld(from)) return jov::Fail(ERROR_SHARING_VIOLATION);
    struct stat target {};
    if (::lstat(to.c_str(), &target) == 0) {
        if (S_ISDIR(target.st_mode)) return jov::Fail(ERROR_ACCESS_DENIED);
        if (jov::FileShareLock::IsHeld(to)) return jov::Fail(ERROR_SHARING_VIOLATION);
    }
    if (::rename(from.c_str(), to.c_str()) != 0) return jov::FailErrno(errno, to);
    SetLastError(ERROR_SUCCESS);
    return TRUE;
}

BOOL DeleteFile(LPCWSTR file) {
    if (!file || !*file) return jov::Fail(ERROR_INVALID_PARAMETER);
    fs::path path = jov::NativePath(file);
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0) return jov::FailErrno(errno, path);
    if (S_ISDIR(info.st_mode)) return jov::Fail(ERROR_ACCESS_DENIED);
    if (S_ISREG(info.st_mode) && jov::FileShareLock::IsHeld(path)) return jov::Fail(ERROR_SHARING_VIOLATION);
    if (::unlink(path.c_str()) != 0) return jov::FailErrno(errno, path);
    SetLastError(ERROR_SUCCESS);
    return TRUE;
}

BOOL CreateDirectory(LPCWSTR folder, const void*) {
    if (!folder || !*folder) return jov::Fail(ERROR_PATH_NOT_FOUND);
    fs::path path = jov::NativePath(folder);
    if (::mkdir(path.c_str(), 0700) != 0) {  // the user's alone, as every folder we make
        int err = errno;
        if (err == EEXIST) return jov::Fail(ERROR_ALREADY_EXISTS);
        return jov::Fail(err == ENOENT ? ERROR_PATH_NOT_FOUND : jov::Win32ErrorFromErrno(err));
    }
    SetLastError(ERROR_SUCCESS);
    return TRUE;
}

DWORD GetFileAttributes(LPCWSTR path) {
    struct stat info {};
    if (!path || !*path) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_FILE_ATTRIBUTES;
    }
    fs::path native = jov::NativePath(path);
    if (::stat(native.c_str(), &info) != 0) {
        jov::Fail(jov::Win32ErrorFromErrno(errno, native));
        return INVALID_FILE_ATTRIBUTES;
    }
    DWORD attributes = S_ISDIR(info.st_mode) ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_ARCHIVE;
    if (access(native.c_str(), W_OK) != 0) attributes |= FILE_ATTRIBUTE_READONLY;
    if (native.filename().string().rfind('.', 0) == 0) attributes |= FILE_ATTRIBUTE_HIDDEN;
    return attributes;
}

HANDLE FindFirstFile(LPCWSTR pattern, WIN32_FIND_DATA* found) {
    if (!pattern || !*pattern || !found) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    jov::Search search;
    search.entries = jov::FindFiles(pattern);
    if (search.entries.empty()) {
        auto [folder, last] = jov::SplitPattern(pattern);
        std::error_code ec;
        SetLastError(fs::is_directory(folder, ec) ? ERROR_FILE_NOT_FOUND : ERROR_PATH_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    jov::Fill(search.entries[0], found);
    search.next = 1;
    SetLastError(ERROR_SUCCESS);
    return jov::Searches().Add<HANDLE>(std::move(search));
}

BOOL FindNextFile(HANDLE handle, WIN32_FIND_DATA* found) {
    if (!found) return jov::Fail(ERROR_INVALID_PARAMETER);
    bool more = false;
    bool known = jov::Searches().With(handle, [&](jov::Search& search) {
        if (search.next < search.entries.size()) {
            jov::Fill(search.entries[search.next++], found);
            more = true;
        }
    });
    if (!known) return jov::Fail(ERROR_INVALID_HANDLE);
    if (!more) return jov::Fail(ERROR_NO_MORE_FILES);
    SetLastError(ERROR_SUCCESS);
    return TRUE;
}

BOOL FindClose(HANDLE handle) {
    if (!jov::Searches().Remove(handle)) return jov::Fail(ERROR_INVALID_HANDLE);
    return TRUE;
}
