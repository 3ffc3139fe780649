#include "platform/com/apartment.h"

#include <poll.h>
#include <pthread.h>

#include <future>

#include "platform/com/apartment_window.h"
#include "platform/com/connection.h"
#include "platform/com/local_socket.h"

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

std::mutex g_mtaMutex;
std::shared_ptr<Apartment> g_mta;

}  // namespace

Apartment::Apartment(Model model) : model_(model), owner_(std::this_thread::get_id()), wakeFd_(ThreadWakeFd()) {}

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
    if (apartment->GetModel() == Model::SingleThreaded) {
        // Work that still arrives is answered as for a gone object.
        apartment->RunPending();
        apartment->MarkDead();
        Connection::DisconnectApartment(apartment.get());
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
        if (!posted_ && poster_) {
            posted_ = true;
            post = poster_;
        }
    }
    if (wake) net::Signal(wakeFd_);
    if (post) post();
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
    if (!any) {
        pollfd p{wakeFd_, POLLIN, 0};
        poll(&p, 1, timeoutMs);
        if (p.revents & POLLIN) net::Drain(wakeFd_);
    }
    EndWait();
    {
        std::lock_guard<std::mutex> lock(mutex_);
        any = !inbox_.empty();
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

void Apartment::BeginWait() {
    std::lock_guard<std::mutex> lock(mutex_);
    ++waiting_;
}

void Apartment::EndWait() {
    std::lock_guard<std::mutex> lock(mutex_);
    --waiting_;
}

}  // namespace jov::com
