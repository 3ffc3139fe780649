#include "platform/com/local_socket.h"

#include <fcntl.h>
#include <sys/eventfd.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <string>
#include <thread>

#include "platform/win/folders.h"

namespace jov::com::net {
namespace {

bool (*g_peerUidReader)(int, uid_t*) = nullptr;

bool ReadPeerUid(int fd, uid_t* uid) {
    if (g_peerUidReader) return g_peerUidReader(fd, uid);
    ucred cred{};
    socklen_t len = sizeof(cred);
    if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0) return false;
    *uid = cred.uid;
    return true;
}

bool MakeAddress(const std::filesystem::path& path, sockaddr_un& addr) {
    const std::string s = path.string();
    if (s.empty() || s.size() >= sizeof(addr.sun_path)) return false;
    std::memset(&addr, 0, sizeof(addr));
    addr.sun_family = AF_UNIX;
    std::memcpy(addr.sun_path, s.c_str(), s.size() + 1);
    return true;
}

// A folder that is ours and closed to everyone else.
bool PrivateFolder(const std::filesystem::path& folder) {
    if (folder.empty()) return false;
    if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return false;
    struct stat st {};
    if (lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != geteuid()) return false;
    if ((st.st_mode & 077) != 0 && chmod(folder.c_str(), 0700) != 0) return false;
    return true;
}

std::wstring BareGuid(REFCLSID clsid) {
    std::wstring text = GuidText(clsid);
    return text.substr(1, text.size() - 2);
}

}  // namespace

void UniqueFd::Reset(int fd) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = fd;
}

std::filesystem::path ComFolder() {
    std::filesystem::path runtime = jov::RuntimeFolder();
    if (!PrivateFolder(runtime)) return {};
    std::filesystem::path folder = runtime / "com";
    return PrivateFolder(folder) ? folder : std::filesystem::path();
}

std::filesystem::path ClassSocketPath(REFCLSID clsid) {
    auto folder = ComFolder();
    return folder.empty() ? folder : folder / (BareGuid(clsid) + L".sock");
}

std::filesystem::path ClassLockPath(REFCLSID clsid) {
    auto folder = ComFolder();
    return folder.empty() ? folder : folder / (BareGuid(clsid) + L".lock");
}

std::filesystem::path ClassServerLockPath(REFCLSID clsid) {
    auto folder = ComFolder();
    return folder.empty() ? folder : folder / (BareGuid(clsid) + L".server");
}

std::filesystem::path ClassSingleUsePath(REFCLSID clsid) {
    auto folder = ComFolder();
    return folder.empty() ? folder : folder / (BareGuid(clsid) + L".single");
}

std::filesystem::path LaunchSocketPath() {
    static std::atomic<unsigned> next{0};
    auto folder = ComFolder();
    if (folder.empty()) return folder;
    return folder / ("launch-" + std::to_string(getpid()) + "-" + std::to_string(++next) + ".sock");
}

std::filesystem::path ProcessSocketPath(pid_t pid) {
    auto folder = ComFolder();
    return folder.empty() ? folder : folder / ("process-" + std::to_string(pid) + ".sock");
}

std::filesystem::path RunningObjectFolder() {
    auto folder = ComFolder();
    if (folder.empty()) return folder;
    folder /= "running";
    return PrivateFolder(folder) ? folder : std::filesystem::path();
}

HRESULT Listen(const std::filesystem::path& path, UniqueFd& out) {
    sockaddr_un addr;
    if (!MakeAddress(path, addr)) return E_INVALIDARG;
    UniqueFd fd(socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
    if (!fd) return E_FAIL;
    if (bind(fd.Get(), reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) != 0) {
        if (errno != EADDRINUSE) return E_FAIL;
        // Someone's socket file: in use by a live server, or left behind by a dead one.
        UniqueFd probe;
        if (SUCCEEDED(Connect(path, probe))) return CO_E_OBJISREG;
        ::unlink(path.c_str());
        if (bind(fd.Get(), reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) != 0) return E_FAIL;
    }
    chmod(path.c_str(), 0600);
    if (listen(fd.Get(), 64) != 0) return E_FAIL;
    out = std::move(fd);
    return S_OK;
}

HRESULT Connect(const std::filesystem::path& path, UniqueFd& out) {
    sockaddr_un addr;
    if (!MakeAddress(path, addr)) return E_INVALIDARG;
    UniqueFd fd(socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (!fd) return E_FAIL;
    int rc;
    do {
        rc = connect(fd.Get(), reinterpret_cast<sockaddr*>(&addr), sizeof(addr));
    } while (rc != 0 && errno == EINTR);
    if (rc != 0) {
        // ECONNREFUSED: a socket file without a listener; ENOENT: none at all.
        return HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND);
    }
    if (!PeerIsSameUser(fd.Get())) return E_ACCESSDENIED;
    int flags = fcntl(fd.Get(), F_GETFL);
    fcntl(fd.Get(), F_SETFL, flags | O_NONBLOCK);
    out = std::move(fd);
    return S_OK;
}

UniqueFd Accept(int listenFd) {
    for (;;) {
        int fd = accept4(listenFd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd >= 0 || errno != EINTR) return UniqueFd(fd);
    }
}

bool PeerIsSameUser(int fd) {
    uid_t uid = 0;
    return ReadPeerUid(fd, &uid) && uid == geteuid();
}

void SetPeerUidReaderForTesting(bool (*reader)(int, uid_t*)) { g_peerUidReader = reader; }

pid_t PeerPid(int fd) {
    ucred cred{};
    socklen_t len = sizeof(cred);
    if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0) return 0;
    return cred.pid;
}

UniqueFd MakeEventFd() { return UniqueFd(eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)); }

void Signal(int eventFd) {
    const std::uint64_t one = 1;
    [[maybe_unused]] ssize_t n = ::write(eventFd, &one, sizeof(one));
}

void Drain(int eventFd) {
    std::uint64_t value;
    [[maybe_unused]] ssize_t n = ::read(eventFd, &value, sizeof(value));
}

FileLock::FileLock(const std::filesystem::path& path, Deadline deadline, Mode mode) {
    if (path.empty()) return;
    UniqueFd fd(::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600));
    if (!fd) return;
    auto pause = std::chrono::milliseconds(1);
    for (;;) {
        if (flock(fd.Get(), (mode == Mode::Shared ? LOCK_SH : LOCK_EX) | LOCK_NB) == 0) {
            fd_ = std::move(fd);
            return;
        }
        if (errno != EWOULDBLOCK && errno != EINTR) return;
        if (std::chrono::steady_clock::now() >= deadline) return;
        std::this_thread::sleep_for(pause);
        pause = std::min(pause * 2, std::chrono::milliseconds(20));
    }
}

}  // namespace jov::com::net
