#pragma once
// The I/O thread: one per process, started on first use. It accepts connections on the
// listening sockets of registered class objects and of the running-object table, reads the
// connections that may carry calls from their peer while no caller is reading them, writes
// out what a connection queued because its peer was not reading, and closes connections
// whose peer stopped in the middle of a frame.

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <unordered_map>

#include "platform/com/export.h"
#include "platform/com/local_socket.h"

namespace jov::com {

class Connection;

class JOV_COM_API IoThread {
  public:
    static IoThread& Instance();

    // Reads the connection when data arrives. Registrations are one-shot: after each read the
    // reader calls Rearm; a caller that takes the reader role calls Disarm first, so that the
    // replies it reads itself do not wake this thread. A watched connection is kept alive until
    // Unwatch.
    void Watch(const std::shared_ptr<Connection>& connection);
    void Rearm(Connection& connection);
    void Disarm(Connection& connection);
    // Calls connection.OnWritable once the socket takes data again (one-shot; the connection
    // asks again while it has bytes queued). Keeps the connection alive meanwhile.
    void WaitWritable(const std::shared_ptr<Connection>& connection);
    void Unwatch(Connection& connection);

    // Calls onReadable on the I/O thread while the listening socket has connections waiting.
    // RemoveListener returns once no call of it runs any more (unless called from it).
    void AddListener(int fd, std::function<void()> onReadable);
    void RemoveListener(int fd);
    // Stops watching the listener for a while (the process is out of descriptors: accepting
    // again at once would only spin), then watches it again.
    void PauseListener(int fd, std::chrono::milliseconds pause);
    // A connection holds part of a frame: look every second for peers that stopped sending in
    // the middle of one (Connection::CloseStalledPeers) until none holds a part any more.
    void WatchForStalledPeers();

    bool IsIoThread() const { return std::this_thread::get_id() == thread_.get_id(); }

  private:
    IoThread();
    void Run();
    struct Entry;
    // With mutex_ held: registers the entry for what it waits for now.
    void Update(std::uint64_t id, Entry& entry);
    Entry* Find(int fd, std::uint64_t* id);
    Entry& FindOrAdd(const std::shared_ptr<Connection>& connection, std::uint64_t& id);
    void SetReadArmed(Connection& connection, bool armed);
    // Paused listeners and the stalled-peer sweep.
    int NextTimeoutMs();
    void RunTimers();

    struct Entry {
        std::shared_ptr<Connection> connection;  // held while watched or writing
        std::function<void()> onReadable;
        int fd = -1;
        bool reads = false;      // a connection this thread reads
        bool readArmed = false;  // ... and nobody else reads it right now
        bool writes = false;     // waits for room to write
        bool inEpoll = false;
        std::chrono::steady_clock::time_point resumeAt{};  // a paused listener
    };

    net::UniqueFd epoll_;
    net::UniqueFd wake_;
    std::mutex mutex_;
    std::mutex dispatchMutex_;  // held while a listener's callback runs
    std::unordered_map<std::uint64_t, Entry> entries_;
    std::unordered_map<int, std::uint64_t> byFd_;
    std::uint64_t nextId_ = 1;
    bool sweeping_ = false;
    std::chrono::steady_clock::time_point nextSweep_{};
    std::thread thread_;
};

}  // namespace jov::com
