#include "platform/com/io_thread.h"

#include <pthread.h>
#include <sys/epoll.h>

#include <algorithm>
#include <cerrno>
#include <vector>

#include "platform/com/connection.h"

namespace jov::com {
namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kSweepInterval = std::chrono::seconds(1);

}  // namespace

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

void IoThread::Update(std::uint64_t id, Entry& entry) {
    std::uint32_t events = 0;
    if (entry.onReadable) {
        events = entry.resumeAt > Clock::now()
                     ? 0u
                     : static_cast<std::uint32_t>(EPOLLIN);  // level-triggered: accept until empty
    } else {
        if (entry.reads && entry.readArmed) events |= EPOLLIN | EPOLLRDHUP;
        if (entry.writes) events |= EPOLLOUT;
        // Level-triggered and one-shot: nothing that waits is missed, and a connection that
        // somebody else reads right now does not wake this thread again and again.
        if (events) events |= EPOLLONESHOT;
    }
    if (!events) {
        if (entry.inEpoll) epoll_ctl(epoll_.Get(), EPOLL_CTL_DEL, entry.fd, nullptr);
        entry.inEpoll = false;
        return;
    }
    epoll_event ev{};
    ev.events = events;
    ev.data.u64 = id;
    epoll_ctl(epoll_.Get(), entry.inEpoll ? EPOLL_CTL_MOD : EPOLL_CTL_ADD, entry.fd, &ev);
    entry.inEpoll = true;
}

IoThread::Entry* IoThread::Find(int fd, std::uint64_t* id) {
    auto it = byFd_.find(fd);
    if (it == byFd_.end()) return nullptr;
    if (id) *id = it->second;
    return &entries_[it->second];
}

IoThread::Entry& IoThread::FindOrAdd(const std::shared_ptr<Connection>& connection, std::uint64_t& id) {
    if (Entry* entry = Find(connection->Fd(), &id)) return *entry;
    id = nextId_++;
    Entry& entry = entries_[id];
    entry.connection = connection;
    entry.fd = connection->Fd();
    byFd_[entry.fd] = id;
    return entry;
}

void IoThread::Watch(const std::shared_ptr<Connection>& connection) {
    std::lock_guard<std::mutex> lock(mutex_);
    std::uint64_t id = 0;
    Entry& entry = FindOrAdd(connection, id);
    if (entry.reads) return;
    entry.reads = true;
    entry.readArmed = true;
    Update(id, entry);
}

void IoThread::Rearm(Connection& connection) { SetReadArmed(connection, true); }
void IoThread::Disarm(Connection& connection) { SetReadArmed(connection, false); }

void IoThread::SetReadArmed(Connection& connection, bool armed) {
    std::lock_guard<std::mutex> lock(mutex_);
    std::uint64_t id = 0;
    Entry* entry = Find(connection.Fd(), &id);
    if (!entry || !entry->reads || entry->readArmed == armed) return;
    // Re-registering checks the socket again: an event comes if data waits.
    entry->readArmed = armed;
    Update(id, *entry);
}

void IoThread::WaitWritable(const std::shared_ptr<Connection>& connection) {
    std::lock_guard<std::mutex> lock(mutex_);
    std::uint64_t id = 0;
    Entry& entry = FindOrAdd(connection, id);
    if (entry.writes) return;
    entry.writes = true;
    Update(id, entry);
}

void IoThread::Unwatch(Connection& connection) {
    std::shared_ptr<Connection> keep;  // may be the last reference: released after the lock
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = byFd_.find(connection.Fd());
    if (it == byFd_.end()) return;
    Entry& entry = entries_[it->second];
    if (entry.inEpoll) epoll_ctl(epoll_.Get(), EPOLL_CTL_DEL, entry.fd, nullptr);
    keep = std::move(entry.connection);
    entries_.erase(it->second);
    byFd_.erase(it);
}

void IoThread::AddListener(int fd, std::function<void()> onReadable) {
    std::lock_guard<std::mutex> lock(mutex_);
    const std::uint64_t id = nextId_++;
    Entry& entry = entries_[id];
    entry.onReadable = std::move(onReadable);
    entry.fd = fd;
    byFd_[fd] = id;
    Update(id, entry);
}

void IoThread::RemoveListener(int fd) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        auto it = byFd_.find(fd);
        if (it == byFd_.end()) return;
        if (entries_[it->second].inEpoll) epoll_ctl(epoll_.Get(), EPOLL_CTL_DEL, fd, nullptr);
        entries_.erase(it->second);
        byFd_.erase(it);
    }
    // Wait for a callback that may be running to finish.
    if (!IsIoThread()) {
        std::lock_guard<std::mutex> wait(dispatchMutex_);
    }
}

void IoThread::PauseListener(int fd, std::chrono::milliseconds pause) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        std::uint64_t id = 0;
        Entry* entry = Find(fd, &id);
        if (!entry || !entry->onReadable) return;
        entry->resumeAt = Clock::now() + pause;
        Update(id, *entry);
    }
    net::Signal(wake_.Get());  // the wait's time-out changes
}

void IoThread::WatchForStalledPeers() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (sweeping_) return;
        sweeping_ = true;
        nextSweep_ = Clock::now() + kSweepInterval;
    }
    net::Signal(wake_.Get());
}

int IoThread::NextTimeoutMs() {
    std::lock_guard<std::mutex> lock(mutex_);
    Clock::time_point next = Clock::time_point::max();
    if (sweeping_) next = nextSweep_;
    for (auto& [id, entry] : entries_)
        if (entry.onReadable && !entry.inEpoll) next = std::min(next, entry.resumeAt);
    if (next == Clock::time_point::max()) return -1;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(next - Clock::now()).count();
    return static_cast<int>(std::clamp<long long>(left + 1, 0, 60000));
}

void IoThread::RunTimers() {
    bool sweep = false;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        const auto now = Clock::now();
        for (auto& [id, entry] : entries_)
            if (entry.onReadable && !entry.inEpoll && entry.resumeAt <= now) Update(id, entry);
        if (sweeping_ && nextSweep_ <= now) {
            sweep = true;
            sweeping_ = false;
        }
    }
    if (!sweep) return;
    const bool more = Connection::CloseStalledPeers();
    std::lock_guard<std::mutex> lock(mutex_);
    if (more || sweeping_) {
        sweeping_ = true;
        nextSweep_ = Clock::now() + kSweepInterval;
    }
}

void IoThread::Run() {
    pthread_setname_np(pthread_self(), "COM I/O");
    epoll_event events[64];
    for (;;) {
        const int n = epoll_wait(epoll_.Get(), events, 64, NextTimeoutMs());
        if (n < 0 && errno != EINTR) return;
        for (int i = 0; i < n; ++i) {
            const std::uint64_t id = events[i].data.u64;
            if (id == 0) {
                net::Drain(wake_.Get());
                continue;
            }
            const std::uint32_t ready = events[i].events;
            std::shared_ptr<Connection> connection;
            bool listener = false, read = false, write = false;
            {
                std::lock_guard<std::mutex> lock(mutex_);
                auto it = entries_.find(id);
                if (it == entries_.end()) continue;
                Entry& entry = it->second;
                listener = static_cast<bool>(entry.onReadable);
                if (!listener) {
                    connection = entry.connection;
                    // The one-shot registration fired: what it served is taken on here, and what
                    // it did not is registered again.
                    read = entry.reads && entry.readArmed &&
                           (ready & (EPOLLIN | EPOLLRDHUP | EPOLLHUP | EPOLLERR));
                    write = entry.writes && (ready & (EPOLLOUT | EPOLLHUP | EPOLLERR));
                    if (read) entry.readArmed = false;
                    if (write) entry.writes = false;
                    if (entry.readArmed || entry.writes) {
                        Update(id, entry);
                    } else if (!entry.reads) {
                        epoll_ctl(epoll_.Get(), EPOLL_CTL_DEL, entry.fd, nullptr);
                        byFd_.erase(entry.fd);
                        entries_.erase(it);  // written out; `connection` holds it for the call
                    }
                }
            }
            if (write) connection->OnWritable();
            if (read) connection->OnReadable();
            if (listener) {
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
        RunTimers();
    }
}

}  // namespace jov::com
