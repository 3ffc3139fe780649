#include "platform/com/io_thread.h"

#include <pthread.h>
#include <sys/epoll.h>

#include <cerrno>

#include "platform/com/connection.h"

namespace jov::com {

IoThread& IoThread::Instance() {
    // Never destroyed: objects may still be released while the process exits.
    static IoThread* instance = new IoThread;
    return *instance;
}

IoThread::IoThread() : epoll_(epoll_create1(EPOLL_CLOEXEC)), wake_(net::MakeEventFd()) {
    epoll_event ev{};
    ev.events = EPOLLIN;
    ev.data.u64 = 0;
    epoll_ctl(epoll_.Get(), EPOLL_CTL_ADD, wake_.Get(), &ev);
    thread_ = std::thread([this] { Run(); });
    thread_.detach();
}

void IoThread::Watch(const std::shared_ptr<Connection>& connection) {
    std::lock_guard<std::mutex> lock(mutex_);
    const int fd = connection->Fd();
    if (byFd_.count(fd)) return;
    const std::uint64_t id = nextId_++;
    entries_[id] = Entry{connection, nullptr, fd};
    byFd_[fd] = id;
    epoll_event ev{};
    ev.events = EPOLLIN | EPOLLRDHUP | EPOLLET;
    ev.data.u64 = id;
    epoll_ctl(epoll_.Get(), EPOLL_CTL_ADD, fd, &ev);
}

void IoThread::Rearm(Connection& connection) {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = byFd_.find(connection.Fd());
    if (it == byFd_.end()) return;
    // Modifying the registration checks the socket again: an event comes if data waits.
    epoll_event ev{};
    ev.events = EPOLLIN | EPOLLRDHUP | EPOLLET;
    ev.data.u64 = it->second;
    epoll_ctl(epoll_.Get(), EPOLL_CTL_MOD, connection.Fd(), &ev);
}

void IoThread::Unwatch(Connection& connection) {
    std::shared_ptr<Connection> keep;  // may be the last reference: released after the lock
    {
        std::lock_guard<std::mutex> lock(mutex_);
        auto it = byFd_.find(connection.Fd());
        if (it == byFd_.end()) return;
        epoll_ctl(epoll_.Get(), EPOLL_CTL_DEL, connection.Fd(), nullptr);
        keep = std::move(entries_[it->second].connection);
        entries_.erase(it->second);
        byFd_.erase(it);
    }
}

void IoThread::AddListener(int fd, std::function<void()> onReadable) {
    std::lock_guard<std::mutex> lock(mutex_);
    const std::uint64_t id = nextId_++;
    entries_[id] = Entry{{}, std::move(onReadable), fd};
    byFd_[fd] = id;
    epoll_event ev{};
    ev.events = EPOLLIN;
    ev.data.u64 = id;
    epoll_ctl(epoll_.Get(), EPOLL_CTL_ADD, fd, &ev);
}

void IoThread::RemoveListener(int fd) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        auto it = byFd_.find(fd);
        if (it == byFd_.end()) return;
        epoll_ctl(epoll_.Get(), EPOLL_CTL_DEL, fd, nullptr);
        entries_.erase(it->second);
        byFd_.erase(it);
    }
    // Wait for a callback that may be running to finish.
    if (!IsIoThread()) {
        std::lock_guard<std::mutex> wait(dispatchMutex_);
    }
}

void IoThread::Run() {
    pthread_setname_np(pthread_self(), "COM I/O");
    epoll_event events[64];
    for (;;) {
        const int n = epoll_wait(epoll_.Get(), events, 64, -1);
        if (n < 0) {
            if (errno == EINTR) continue;
            return;
        }
        for (int i = 0; i < n; ++i) {
            const std::uint64_t id = events[i].data.u64;
            if (id == 0) {
                net::Drain(wake_.Get());
                continue;
            }
            std::shared_ptr<Connection> connection;
            bool listener = false;
            {
                std::lock_guard<std::mutex> lock(mutex_);
                auto it = entries_.find(id);
                if (it == entries_.end()) continue;
                connection = it->second.connection;
                listener = static_cast<bool>(it->second.onReadable);
            }
            if (connection) {
                connection->OnReadable();
            } else if (listener) {
                // Looked up again under the dispatch lock: RemoveListener waits on it.
                std::lock_guard<std::mutex> running(dispatchMutex_);
                std::function<void()> onReadable;
                {
                    std::lock_guard<std::mutex> lock(mutex_);
                    auto it = entries_.find(id);
                    if (it != entries_.end()) onReadable = it->second.onReadable;
                }
                if (onReadable) onReadable();
            }
        }
    }
}

}  // namespace jov::com
