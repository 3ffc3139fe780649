#include "platform/com/apartment.h"

#include <poll.h>
#include <pthread.h>
#include <sys/epoll.h>

#include <future>

#include "platform/com/apartment_window.h"
#include "platform/com/connection.h"
#include "platform/com/local_socket.h"
#include "platform/win/messages.h"

namespace jov::com {
namespace {

struct ThreadState {
    net::UniqueFd wake = net::MakeEventFd();
    std::shared_ptr<Apartment> apartment;
    std::unique_ptr<ApartmentWindow> window;  // a single-threaded apartment's
    int initCount = 0;
};

ThreadState& State() {
    thread_local ThreadState state;
    return state;
}

// Level-triggered: nothing that waits is missed. Only the owner thread polls these, and it
// reads a reported connection before it polls again, so the watch stays armed (no re-arm per
// read); a caller on another thread that reads for itself disarms it meanwhile.
constexpr std::uint32_t kConnectionEvents = EPOLLIN | EPOLLRDHUP;

std::mutex g_mtaMutex;
std::shared_ptr<Apartment> g_mta;

}  // namespace

Apartment::Apartment(Model model)
    : model_(model), owner_(std::this_thread::get_id()), wakeFd_(ThreadWakeFd()) {
    if (model == Model::SingleThreaded) epoll_.Reset(epoll_create1(EPOLL_CLOEXEC));
}

Apartment::~Apartment() = default;

std::shared_ptr<Apartment> Apartment::Current() { return State().apartment; }

std::shared_ptr<Apartment> Apartment::ForExport() {
    auto current = Current();
    return current ? current : Multithreaded();
}

std::shared_ptr<Apartment> Apartment::Multithreaded() {
    std::lock_guard<std::mutex> lock(g_mtaMutex);
    if (!g_mta) {
        // The worker thread owns the apartment: its wake fd is the one that work signals.
        std::promise<std::shared_ptr<Apartment>> made;
        auto madeFuture = made.get_future();
        std::thread([&made] {
            pthread_setname_np(pthread_self(), "COM MTA");
            auto apartment = std::make_shared<Apartment>(Model::MultiThreaded);
            State().apartment = apartment;
            made.set_value(apartment);
            for (;;) apartment->WaitAndRunPending(60000);
        }).detach();
        g_mta = madeFuture.get();
    }
    return g_mta;
}

int Apartment::ThreadWakeFd() { return State().wake.Get(); }

HRESULT Apartment::Enter(Model model) {
    ThreadState& state = State();
    if (state.initCount > 0) {
        if (state.apartment->GetModel() != model) return RPC_E_CHANGED_MODE;
        ++state.initCount;
        return S_FALSE;
    }
    if (model == Model::SingleThreaded) {
        state.apartment = std::make_shared<Apartment>(model);
        state.window = ApartmentWindow::Create(state.apartment);
        // The thread's message waits also watch the apartment's connections.
        std::weak_ptr<Apartment> weak = state.apartment;
        jov::win::AddMessageWaitSource(state.apartment->ConnectionsFd(), [weak] {
            if (auto apartment = weak.lock()) apartment->ServiceConnections();
        });
    } else {
        state.apartment = Multithreaded();
    }
    state.initCount = 1;
    return S_OK;
}

bool Apartment::Leave() {
    ThreadState& state = State();
    if (state.initCount == 0) return false;
    if (--state.initCount > 0) return false;
    auto apartment = std::move(state.apartment);
    if (state.window) {
        state.window->DestroyWindow();
        state.window.reset();
    }
    if (apartment->GetModel() == Model::SingleThreaded)
        jov::win::RemoveMessageWaitSource(apartment->ConnectionsFd());
    if (apartment->GetModel() == Model::SingleThreaded) {
        // Work that still arrives is answered as for a gone object.
        apartment->RunPending();
        apartment->MarkDead();
        Connection::DisconnectApartment(apartment.get());
        apartment->RehomeConnections();
    }
    return true;
}

int Apartment::InitCount() { return State().initCount; }

bool Apartment::IsOwnerThread() const { return owner_ == std::this_thread::get_id(); }

bool Apartment::IsAlive() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return alive_;
}

void Apartment::MarkDead() {
    std::deque<IncomingWork> left;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        alive_ = false;
        left.swap(inbox_);
        poster_ = nullptr;
    }
    for (auto& work : left) RunIncomingWork(work, true);
}

void Apartment::Deliver(IncomingWork&& work) {
    std::function<void()> post;
    bool wake = false;
    {
        std::unique_lock<std::mutex> lock(mutex_);
        if (!alive_) {
            lock.unlock();
            RunIncomingWork(work, true);
            return;
        }
        inbox_.push_back(std::move(work));
        wake = waiting_ > 0;
        // The owner reading its own connections runs the work before it waits again.
        const bool ownerRuns = servicing_ > 0 && IsOwnerThread();
        if (!posted_ && poster_ && !ownerRuns) {
            posted_ = true;
            post = poster_;
        }
    }
    if (wake) net::Signal(wakeFd_);
    if (post) post();
}

bool Apartment::NextWorkIsCallOf(const Connection& connection) const {
    std::lock_guard<std::mutex> lock(mutex_);
    return !inbox_.empty() && inbox_.front().kind == IncomingWork::Kind::Call &&
           inbox_.front().connection.get() == &connection;
}

void Apartment::RunPending() {
    for (;;) {
        IncomingWork work;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (inbox_.empty()) {
                posted_ = false;
                return;
            }
            work = std::move(inbox_.front());
            inbox_.pop_front();
        }
        RunIncomingWork(work, false);
    }
}

bool Apartment::WaitAndRunPending(int timeoutMs) {
    BeginWait();
    bool any;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        any = !inbox_.empty();
    }
    bool connections = false;
    if (!any) {
        pollfd p[2] = {{wakeFd_, POLLIN, 0}, {epoll_.Get(), POLLIN, 0}};
        const int ready = poll(p, epoll_ ? 2 : 1, timeoutMs);
        if (ready > 0 && (p[0].revents & POLLIN)) net::Drain(wakeFd_);
        connections = ready > 0 && epoll_ && p[1].revents;
    }
    EndWait();
    if (connections) ServiceConnections();
    {
        std::lock_guard<std::mutex> lock(mutex_);
        any = any || connections || !inbox_.empty();
    }
    RunPending();
    return any;
}

void Apartment::SetPoster(std::function<void()> poster) {
    std::function<void()> postNow;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        poster_ = std::move(poster);
        if (poster_ && !inbox_.empty() && !posted_) {
            posted_ = true;
            postNow = poster_;
        }
    }
    if (postNow) postNow();
}

void Apartment::WatchConnection(const std::shared_ptr<Connection>& connection) {
    bool wake = false;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        const int fd = connection->Fd();
        if (watchedByFd_.count(fd)) return;
        const std::uint64_t id = nextWatch_++;
        watched_[id] = connection;
        watchedByFd_[fd] = id;
        epoll_event ev{};
        ev.events = kConnectionEvents;
        ev.data.u64 = id;
        epoll_ctl(epoll_.Get(), EPOLL_CTL_ADD, fd, &ev);
        // An owner waiting on its sole connection alone watches the others again.
        wake = waiting_ > 0 && watched_.size() == 2;
    }
    if (wake) net::Signal(wakeFd_);
}

bool Apartment::IsSoleConnection(const Connection& connection) const {
    std::lock_guard<std::mutex> lock(mutex_);
    return watchedByFd_.size() == 1 && watchedByFd_.begin()->first == connection.Fd();
}

void Apartment::RearmConnection(Connection& connection) {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = watchedByFd_.find(connection.Fd());
    if (it == watchedByFd_.end()) return;
    epoll_event ev{};
    ev.events = kConnectionEvents;
    ev.data.u64 = it->second;
    epoll_ctl(epoll_.Get(), EPOLL_CTL_MOD, connection.Fd(), &ev);
}

void Apartment::DisarmConnection(Connection& connection) {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = watchedByFd_.find(connection.Fd());
    if (it == watchedByFd_.end()) return;
    epoll_event ev{};
    ev.events = EPOLLONESHOT;  // registered, but reports nothing until re-armed
    ev.data.u64 = it->second;
    epoll_ctl(epoll_.Get(), EPOLL_CTL_MOD, connection.Fd(), &ev);
}

void Apartment::UnwatchConnection(Connection& connection) {
    std::shared_ptr<Connection> keep;  // may be the last reference: released after the lock
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = watchedByFd_.find(connection.Fd());
    if (it == watchedByFd_.end()) return;
    epoll_ctl(epoll_.Get(), EPOLL_CTL_DEL, connection.Fd(), nullptr);
    keep = std::move(watched_[it->second]);
    watched_.erase(it->second);
    watchedByFd_.erase(it);
}

void Apartment::ServiceConnections() {
    ++servicing_;
    std::shared_ptr<Connection> sole;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (watched_.size() == 1) sole = watched_.begin()->second;
    }
    // The usual case of one peer: the connection that made the descriptor readable is known
    // without asking epoll (a read that finds nothing costs no more than the question).
    if (sole)
        sole->OnReadable();
    else
        ReadReadyConnections();
    RunPending();
    --servicing_;
}

void Apartment::ReadReadyConnections() {
    for (;;) {
        epoll_event events[32];
        const int n = epoll_wait(epoll_.Get(), events, 32, 0);
        if (n <= 0) return;
        for (int i = 0; i < n; ++i) {
            std::shared_ptr<Connection> connection;
            {
                std::lock_guard<std::mutex> lock(mutex_);
                auto it = watched_.find(events[i].data.u64);
                if (it != watched_.end()) connection = it->second;
            }
            if (connection) connection->OnReadable();
        }
        if (n < 32) return;
    }
}

void Apartment::RehomeConnections() {
    std::unordered_map<std::uint64_t, std::shared_ptr<Connection>> watched;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        for (auto& [fd, id] : watchedByFd_) epoll_ctl(epoll_.Get(), EPOLL_CTL_DEL, fd, nullptr);
        watched.swap(watched_);
        watchedByFd_.clear();
    }
    for (auto& [id, connection] : watched) connection->Rehome();
}

void Apartment::BeginWait() {
    std::lock_guard<std::mutex> lock(mutex_);
    ++waiting_;
}

void Apartment::EndWait() {
    std::lock_guard<std::mutex> lock(mutex_);
    --waiting_;
}

}  // namespace jov::com
