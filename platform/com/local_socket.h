#pragma once
// Unix-domain sockets of the local servers: where they live, who may connect, the wake-up
// events and the lock files the connections and activation need. Only the user's own processes can
// reach a socket: the folder is 0700 and every accepted or made connection checks the peer's
// user id (SO_PEERCRED).

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <utility>

#include "platform/com/export.h"
#include "platform/com/guid.h"
#include "platform/com/hresults.h"

namespace jov::com::net {

using Deadline = std::chrono::steady_clock::time_point;

// A file descriptor closed when it goes.
class JOV_COM_API UniqueFd {
  public:
    UniqueFd() = default;
    explicit UniqueFd(int fd) : fd_(fd) {}
    UniqueFd(UniqueFd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    UniqueFd& operator=(UniqueFd&& other) noexcept {
        if (this != &other) Reset(std::exchange(other.fd_, -1));
        return *this;
    }
    UniqueFd(const UniqueFd&) = delete;
    UniqueFd& operator=(const UniqueFd&) = delete;
    ~UniqueFd() { Reset(); }

    int Get() const { return fd_; }
    int Release() { return std::exchange(fd_, -1); }
    void Reset(int fd = -1);
    explicit operator bool() const { return fd_ >= 0; }

  private:
    int fd_ = -1;
};

// The folder of the sockets and locks: RuntimeFolder()/com, made 0700 when missing and
// refused (empty path) when it is not a folder of ours that only we can enter.
JOV_COM_API std::filesystem::path ComFolder();
JOV_COM_API std::filesystem::path ClassSocketPath(REFCLSID clsid);
JOV_COM_API std::filesystem::path ClassLockPath(REFCLSID clsid);
// Held shared by every server process of the class that serves it or is ending: a client starts
// a new server only once it can take it exclusively (the one before has gone).
JOV_COM_API std::filesystem::path ClassServerLockPath(REFCLSID clsid);
// Present once a server of the class has registered it for single use: each client then starts
// a server of its own, without waiting for the others.
JOV_COM_API std::filesystem::path ClassSingleUsePath(REFCLSID clsid);
// A socket of one start of a server: only the client that started it connects there.
JOV_COM_API std::filesystem::path LaunchSocketPath();
JOV_COM_API std::filesystem::path ProcessSocketPath(pid_t pid);
JOV_COM_API std::filesystem::path RunningObjectFolder();

// A listening socket at the path (non-blocking). A socket file that nobody listens on is
// replaced; CO_E_OBJISREG when a live listener holds the path.
JOV_COM_API HRESULT Listen(const std::filesystem::path& path, UniqueFd& out);
// Connects (non-blocking afterwards). REGDB_E_CLASSNOTREG-like failures are told apart by the
// caller from the result: HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND) when nothing listens.
JOV_COM_API HRESULT Connect(const std::filesystem::path& path, UniqueFd& out);
// Accepts one waiting connection (non-blocking); invalid when none is waiting.
JOV_COM_API UniqueFd Accept(int listenFd);

// The peer's user id is ours (or the hook's answer while a test replaces it).
JOV_COM_API bool PeerIsSameUser(int fd);
// Tests replace how the peer's user id is read (null restores SO_PEERCRED).
JOV_COM_API void SetPeerUidReaderForTesting(bool (*reader)(int fd, uid_t* uid));
// The peer's process id (0 when unknown).
JOV_COM_API pid_t PeerPid(int fd);

// An eventfd for waking a waiting thread.
JOV_COM_API UniqueFd MakeEventFd();
JOV_COM_API void Signal(int eventFd);
JOV_COM_API void Drain(int eventFd);

// A lock file held with flock while it is open.
class JOV_COM_API FileLock {
  public:
    enum class Mode { Exclusive, Shared };
    FileLock() = default;
    // Waits for the lock until the deadline; Held() tells whether it was taken.
    FileLock(const std::filesystem::path& path, Deadline deadline, Mode mode = Mode::Exclusive);
    bool Held() const { return static_cast<bool>(fd_); }
    void Unlock() { fd_.Reset(); }

  private:
    UniqueFd fd_;
};

}  // namespace jov::com::net
