#pragma once
// Apartments: where calls that arrive from other processes run.
//
// A thread that calls CoInitialize (or AfxOleInit) is a single-threaded apartment: the calls
// into objects it handed out run on that thread, one at a time, either from its message loop
// (the apartment posts itself a message; see apartment_window.cpp) or while the thread waits
// in an outgoing call of its own, as a single-threaded apartment does. Threads of the
// multithreaded apartment (CoInitializeEx with COINIT_MULTITHREADED, or no initialisation at
// all) share one apartment whose calls run on a worker thread of the layer.

#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

#include "platform/com/export.h"
#include "platform/com/interfaces.h"
#include "platform/com/local_socket.h"

namespace jov::com {

class Connection;

// Work that reached an apartment from a connection.
struct JOV_COM_API IncomingWork {
    enum class Kind { Call, ReleaseExports, UnlockServer };
    Kind kind = Kind::Call;
    std::shared_ptr<Connection> connection;
    std::vector<std::uint8_t> frame;   // Call: the frame's payload
    std::vector<std::uint32_t> ipids;  // ReleaseExports: the exports the peer gave up
    std::vector<IUnknown*> pointers;   // UnlockServer: one reference each
};

class JOV_COM_API Apartment {
  public:
    enum class Model { SingleThreaded, MultiThreaded };

    explicit Apartment(Model model);
    ~Apartment();
    Apartment(const Apartment&) = delete;
    Apartment& operator=(const Apartment&) = delete;

    // The calling thread's apartment, null when it entered none.
    static std::shared_ptr<Apartment> Current();
    // Where an object handed out by the calling thread lives: its apartment, or the
    // multithreaded one.
    static std::shared_ptr<Apartment> ForExport();
    // The process's multithreaded apartment (its worker starts on first use).
    static std::shared_ptr<Apartment> Multithreaded();
    // The calling thread's wake-up eventfd: written when a reply or work arrives for it.
    static int ThreadWakeFd();

    // CoInitializeEx / CoUninitialize for the calling thread. Enter answers S_OK the first
    // time, S_FALSE again, RPC_E_CHANGED_MODE for the other model.
    static HRESULT Enter(Model model);
    // TRUE when this was the thread's last Leave (the apartment is gone).
    static bool Leave();
    static int InitCount();

    Model GetModel() const { return model_; }
    bool IsOwnerThread() const;
    bool IsAlive() const;

    // From any thread. The owner runs it from its message loop or while it waits.
    void Deliver(IncomingWork&& work);
    // Whether the next work to run is a call that came over the connection.
    bool NextWorkIsCallOf(const Connection& connection) const;
    // On the owner thread: runs waiting work, one item at a time, until none is left.
    void RunPending();
    // On the owner thread: waits up to timeoutMs for work and runs it; false on time-out.
    bool WaitAndRunPending(int timeoutMs);
    // How the apartment asks its thread's message loop to call RunPending (at most once
    // until it ran). Without one, work runs only while the thread waits.
    void SetPoster(std::function<void()> poster);
    // While the owner waits in an outgoing call, work wakes it.
    void BeginWait();
    void EndWait();

    // Connections whose peers call into this (single-threaded) apartment are read by its own
    // thread: while it waits for messages or in an outgoing call, their sockets wake it, so a
    // call reaches the thread that runs it without passing through another thread. The watch
    // is level-triggered and stays armed while the owner thread reads; a caller on another
    // thread that reads for itself disarms it first and re-arms it after.
    void WatchConnection(const std::shared_ptr<Connection>& connection);
    void RearmConnection(Connection& connection);
    void DisarmConnection(Connection& connection);
    void UnwatchConnection(Connection& connection);
    // True when this is the only connection the apartment watches.
    bool IsSoleConnection(const Connection& connection) const;
    // The descriptor that becomes readable when a watched connection has data.
    int ConnectionsFd() const { return epoll_.Get(); }
    // On the owner thread: reads the connections that have data, then runs what they brought.
    void ServiceConnections();

  private:
    void MarkDead();
    // On the owner thread: reads every watched connection epoll reports.
    void ReadReadyConnections();
    // Hands the watched connections to the I/O thread (the apartment ends).
    void RehomeConnections();

    const Model model_;
    std::thread::id owner_;
    int wakeFd_ = -1;  // the owner thread's
    mutable std::mutex mutex_;
    std::deque<IncomingWork> inbox_;
    std::function<void()> poster_;
    bool posted_ = false;
    bool alive_ = true;
    int waiting_ = 0;
    int servicing_ = 0;  // the owner reads its connections: what they bring runs without a post

    net::UniqueFd epoll_;  // single-threaded apartments: the watched connections
    std::unordered_map<std::uint64_t, std::shared_ptr<Connection>> watched_;
    std::unordered_map<int, std::uint64_t> watchedByFd_;
    std::uint64_t nextWatch_ = 1;
};

// Runs one piece of work for a connection on the current thread (defined with the connection).
JOV_COM_API void RunIncomingWork(IncomingWork& work, bool apartmentGone);

}  // namespace jov::com
