#pragma once
// The I/O thread: one per process, started on first use. It accepts connections on the
// listening sockets of registered class objects and of the running-object table, and reads
// the connections that may carry calls from their peer while no caller is reading them.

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

    // Reads the connection when data arrives (edge-triggered: whoever reads drains the socket;
    // a caller that held the reader role while data came calls Rearm). A watched connection is
    // kept alive until Unwatch.
    void Watch(const std::shared_ptr<Connection>& connection);
    void Rearm(Connection& connection);
    void Unwatch(Connection& connection);

    // Calls onReadable on the I/O thread while the listening socket has connections waiting.
    // RemoveListener returns once no call of it runs any more (unless called from it).
    void AddListener(int fd, std::function<void()> onReadable);
    void RemoveListener(int fd);

    bool IsIoThread() const { return std::this_thread::get_id() == thread_.get_id(); }

private:
    IoThread();
    void Run();

    struct Entry {
        std::shared_ptr<Connection> connection;  // held while watched
        std::function<void()> onReadable;
        int fd;
    };

    net::UniqueFd epoll_;
    net::UniqueFd wake_;
    std::mutex mutex_;
    std::mutex dispatchMutex_;  // held while a listener's callback runs
    std::unordered_map<std::uint64_t, Entry> entries_;
    std::unordered_map<int, std::uint64_t> byFd_;
    std::uint64_t nextId_ = 1;
    std::thread thread_;
};

}  // namespace jov::com
