#pragma once
// One connection between two processes: calls in both directions over one Unix-domain
// socket, the interfaces each side exported to the other, and the proxies each side holds.
//
// Reading: whichever thread holds the reader role reads the socket. A thread waiting for its
// own reply takes the role itself (one write and one read per call, no thread switch on the
// caller's side). When the socket may carry calls from the peer (a server's connections, a
// client's once it handed out an object), its home reads it while nobody waits on it: the
// single-threaded apartment the calls are for (its thread watches the socket in its message
// waits), else the I/O thread. Replies go to their waiting callers; calls and releases go to
// the apartment of the object they are for.
//
// Life: a connection ends when the peer goes (every pending call then fails at once with
// RPC_S_CALL_FAILED, later ones with RPC_S_SERVER_UNAVAILABLE, and every interface the peer
// held is released in its apartment) or when this side holds neither proxies nor exports on it.

#include <sys/types.h>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/com/apartment.h"
#include "platform/com/export.h"
#include "platform/com/function_ref.h"
#include "platform/com/local_socket.h"
#include "platform/com/protocol.h"
#include "platform/com/wire_format.h"
#include "platform/win/poll_before_sleep.h"

namespace jov::com {

class RemoteObject;

// The time a caller waits for an answer (the message filter's pending delay); 60 s unless set.
JOV_COM_API void SetCallTimeout(int milliseconds);
// The limit of the calling thread's calls: its own when set, else the process's.
JOV_COM_API int CallTimeout();
// A limit for the calling thread's calls alone (0 goes back to the process's); the thread's own
// limit as set, 0 when none.
JOV_COM_API void SetThreadCallTimeout(int milliseconds);
JOV_COM_API int ThreadCallTimeout();

// While it lives, the calling thread's calls wait at most `milliseconds` (or less, when the
// thread's limit is lower already); the thread's limit comes back when it goes.
class ThreadCallLimit {
  public:
    explicit ThreadCallLimit(int milliseconds) : saved_(ThreadCallTimeout()) {
        SetThreadCallTimeout(std::min(CallTimeout(), milliseconds));
    }
    ~ThreadCallLimit() { SetThreadCallTimeout(saved_); }
    ThreadCallLimit(const ThreadCallLimit&) = delete;
    ThreadCallLimit& operator=(const ThreadCallLimit&) = delete;

  private:
    int saved_;
};
// While it lives, the outgoing calls of the calling thread give up (RPC_E_CALL_CANCELED) as soon
// as the client whose call the thread is serving has gone: nobody is left to take their answer,
// and a server waiting on a peer that stopped answering would otherwise outlive its client by a
// whole call time-out.
class JOV_COM_API CallsEndWithTheirCaller {
  public:
    CallsEndWithTheirCaller();
    ~CallsEndWithTheirCaller();
    CallsEndWithTheirCaller(const CallsEndWithTheirCaller&) = delete;
    CallsEndWithTheirCaller& operator=(const CallsEndWithTheirCaller&) = delete;

  private:
    bool saved_;
};
// How long a peer may leave a frame unfinished before its connection is closed; 10 s unless set.
JOV_COM_API void SetStalledFrameTimeout(int milliseconds);
// What may wait in one connection's outgoing queue for a peer that does not read: beyond it
// the connection is closed.
inline constexpr std::size_t kMaxQueuedBytes = protocol::kMaxFrame + (1u << 20);

class JOV_COM_API Connection : public wire::ObjectMarshaler, public std::enable_shared_from_this<Connection> {
  public:
    enum class Side { Client, Server };

    // A server-side connection is read by `home` (the apartment of the object it serves) when
    // that is a single-threaded apartment, else by the I/O thread.
    static std::shared_ptr<Connection> Open(net::UniqueFd fd, Side side,
                                            const std::shared_ptr<Apartment>& home = nullptr);
    ~Connection() override;

    Side GetSide() const { return side_; }
    bool IsOpen() const { return open_.load(); }
    pid_t PeerPid() const { return peerPid_; }
    int Fd() const { return fd_.Get(); }
    // How many writes to the socket the connection made (each one a read or more of the peer).
    std::uint64_t WriteCount() const { return writes_.load(std::memory_order_relaxed); }

    // Calls the peer and waits: writeBody writes the call's body, readReply reads the reply
    // given the callee's HRESULT (its result is the call's). When the connection fails first:
    // HRESULT_FROM_WIN32(RPC_S_SERVER_UNAVAILABLE) if it was already gone,
    // HRESULT_FROM_WIN32(RPC_S_CALL_FAILED) if it went during the call, RPC_E_TIMEOUT after
    // the call time-out.
    HRESULT Call(std::uint32_t ipid, protocol::Op op, FunctionRef<HRESULT(wire::Writer&)> writeBody,
                 FunctionRef<HRESULT(wire::Reader&, HRESULT)> readReply);
    // Calls sent together (see CallBatch): AddCall writes a call into the batch, SendCalls sends
    // every call added in one write, and FinishCall waits for one call's reply and reads it as
    // Call does. Replies are matched to their calls, so they are finished in any order; a call
    // not finished is forgotten with its batch.
    class CallBatch;
    HRESULT AddCall(CallBatch& batch, std::uint32_t ipid, protocol::Op op,
                    FunctionRef<HRESULT(wire::Writer&)> writeBody);
    HRESULT SendCalls(CallBatch& batch);
    HRESULT FinishCall(CallBatch& batch, std::size_t index,
                       FunctionRef<HRESULT(wire::Reader&, HRESULT)> readReply);
    // Gives back remote references (one-way).
    void SendRelease(const std::vector<std::pair<std::uint32_t, std::uint32_t>>& releases);

    // Objects as references on the wire (see protocol.h).
    HRESULT WriteInterface(wire::Writer& out, IUnknown* object, REFIID iid) override;
    HRESULT ReadInterface(wire::Reader& in, REFIID iid, IUnknown** object) override;
    // Exports on behalf of the given apartment (the bootstrap hands out class objects so).
    HRESULT WriteInterfaceFrom(wire::Writer& out, IUnknown* object, REFIID iid,
                               const std::shared_ptr<Apartment>& owner);

    // The socket is readable (seen by the I/O thread or the home apartment).
    void OnReadable();
    // The socket takes data again (seen by the I/O thread): writes what was queued.
    void OnWritable();
    // On the I/O thread: closes the connections whose peer left a frame unfinished for longer
    // than the stalled-frame time-out. True while some connection still holds part of a frame.
    static bool CloseStalledPeers();
    // Its home apartment ended: the I/O thread reads it from now on.
    void Rehome();
    // Ends the connection as if the peer had gone.
    void Close();

    // A proxy of this connection went away: its references are given back.
    void ProxyGone(RemoteObject* proxy, const std::vector<std::pair<std::uint32_t, std::uint32_t>>& releases);
    // Runs a call that reached its apartment (on the apartment's thread).
    void RunCall(std::vector<std::uint8_t>& frame, bool apartmentGone);
    // A call frame's storage, once its call ran: kept for the next call the peer makes.
    void KeepFrameStorage(std::vector<std::uint8_t>& frame);
    // Writes a reply frame.
    void Reply(std::uint32_t callId, HRESULT hr, const std::vector<std::uint8_t>* body);
    // In the exports' apartment: releases those the peer gave up (unless handed out again
    // meanwhile, or released already because their apartment ended).
    void ReleaseExports(const std::vector<std::uint32_t>& ipids);

    // The answer to a bootstrap call: the class object or running object the peer asks for.
    using BootstrapHandler = HRESULT (*)(Connection& connection, protocol::BootstrapTarget target,
                                         wire::Reader& in, wire::Writer& out);
    static void SetBootstrapHandler(BootstrapHandler handler);
    // An object that is destroyed while other processes may hold it: their references are
    // dropped (without Release) and their calls answer RPC_E_DISCONNECTED.
    static void DisconnectObject(IUnknown* identity);
    // An apartment that ends (CoUninitialize) disconnects what it handed out: its exports are
    // released on its own thread, and later calls for them answer RPC_E_DISCONNECTED.
    static void DisconnectApartment(const Apartment* apartment);
    // Remote locks of a class object, undone when the connection goes.
    void CountServerLock(IUnknown* classObject, bool lock,
                         const std::shared_ptr<Apartment>& owner = Apartment::ForExport());
    // The lock a bootstrap takes on the class object for the creation that follows, so that
    // the server does not end between the two; the first CreateInstance (or the end of the
    // connection) gives it back.
    void HoldCreationLock(IClassFactory* classObject, const std::shared_ptr<Apartment>& owner);
    void ReleaseCreationLock();

    // The exported interface of an ipid, AddRef'd; null when the peer has no such ipid.
    IUnknown* FindExport(std::uint32_t ipid, IID* iid = nullptr);

  private:
    struct Export {
        IUnknown* itf;  // one reference held
        IID iid;
        std::uint32_t oid;
        IUnknown* identity;  // for comparison only
        std::uint64_t remoteRefs;
        std::weak_ptr<Apartment> owner;
        bool releasing = false;  // given up by the peer; its apartment releases it
    };
    // One outgoing call; it lives on its caller's stack and owns its reply, so nested calls
    // on the same thread never share storage.
    struct PendingCall {
        std::uint32_t id;
        int wakeFd;
        bool done = false;
        HRESULT hr = S_OK;
        std::vector<std::uint8_t> reply;
    };

    Connection(net::UniqueFd fd, Side side);
    // Writes a call's frame (its length patched) at the end of `frame`.
    HRESULT WriteCallFrame(std::vector<std::uint8_t>& frame, std::uint32_t id, std::uint32_t ipid,
                           protocol::Op op, FunctionRef<HRESULT(wire::Writer&)> writeBody);
    std::uint32_t NextCallId();
    // Reads a reply that came: the callee's HRESULT, then what readReply makes of the rest.
    static HRESULT ReadReply(const PendingCall& call, FunctionRef<HRESULT(wire::Reader&, HRESULT)> readReply);
    void ForgetCall(PendingCall& call);
    HRESULT Wait(PendingCall& call);
    // The connection whose call the thread runs (RunCall sets it for the call's length).
    static Connection* SwapServedCaller(Connection* caller);
    // Inside CallsEndWithTheirCaller: the caller the thread serves has gone.
    static bool ServedCallerGone();
    // Sends a frame without blocking: what the socket does not take now is queued and written
    // by the I/O thread as the peer reads. False when the peer is gone or lets too much pile up.
    bool Send(const std::uint8_t* frame, std::size_t size);
    bool WriteFrame(const std::vector<std::uint8_t>& frame) { return Send(frame.data(), frame.size()); }
    // A call's reply: one whose call came with more calls after it in the same write may be held
    // to go out with theirs (one write for many replies instead of one each), as long as the
    // next of them waits in this thread's apartment; any other frame sent takes it along.
    bool SendReply(const std::vector<std::uint8_t>& frame, bool moreCallsFollow);
    // With writeMutex_ held: writes queued bytes until the socket is full; false on failure.
    bool FlushQueue();
    // With the reader role: reads what the socket holds (with untilEmpty, until it says it is
    // empty); false when the peer is gone or broke the protocol. With waitForData the first
    // read waits for bytes, one read slice at most (see UseReadSlice).
    bool ReadAvailable(bool untilEmpty, bool waitForData = false);
    // With the reader role: lets a read wait on the socket itself, for one read slice at most
    // (every other read and write still returns at once); false when the socket refused.
    bool UseReadSlice();
    // With the reader role: makes room for more bytes, growing only as bytes arrive.
    void ReserveReadSpace();
    void NoteUnfinishedFrame();
    bool HandleFrame(const std::uint8_t* payload, std::size_t size);
    void HandleRelease(const std::uint8_t* payload, std::size_t size);
    void Fail();
    // With mutex_ held: removes an export and gives its interface for release.
    IUnknown* TakeExport(std::unordered_map<std::uint32_t, Export>::iterator it);
    // Hands the exports to their apartments for release.
    void DeliverReleases(std::vector<std::pair<std::shared_ptr<Apartment>, std::uint32_t>>& released);
    // After the reader role is given back: wake the other waiters, re-arm the watcher (but for
    // the home apartment's own thread, which never disarmed it).
    void ReleaseReaderRole(bool homeThreadRead);
    // The watcher (home apartment or I/O thread) stops reading while a caller reads itself.
    void Disarm();
    // Has the connection read whenever the peer may call: by the preferred apartment when it is
    // a single-threaded one, else by the I/O thread.
    void Watch(const std::shared_ptr<Apartment>& preferred);
    void Rearm();
    // The apartment that reads the connection; none: the I/O thread.
    std::shared_ptr<Apartment> Home();
    void MaybeCloseIdle();
    void RunBootstrap(std::uint32_t callId, wire::Reader& in);

    const Side side_;
    net::UniqueFd fd_;
    pid_t peerPid_ = 0;
    std::atomic<bool> open_{true};
    std::atomic<std::uint32_t> nextCallId_{1};

    std::mutex writeMutex_;               // the outgoing queue
    std::vector<std::uint8_t> outQueue_;  // frames the socket did not take yet
    std::size_t outSent_ = 0;             // of outQueue_, written already
    std::atomic<std::uint64_t> writes_{0};
    // Replies held for the calls that came after them (see SendReply), at most kMaxHeldReplies:
    // the peer still gets its replies in steps while it waits for many.
    static constexpr std::size_t kMaxHeldReplies = 64;
    std::vector<std::uint8_t> heldReplies_;
    std::size_t heldReplyCount_ = 0;

    // Milliseconds on the steady clock of the last byte of an unfinished frame; 0: none.
    std::atomic<long long> unfinishedSince_{0};

    std::mutex mutex_;  // everything below
    std::vector<PendingCall*> pending_;
    std::vector<int> waiters_;  // wake fds of callers waiting while someone else reads
    bool reading_ = false;
    bool readSliceSet_ = false;       // by the reader only
    win::PollBeforeSleep replyPoll_;  // by the reader only: its first look for a reply
    bool watched_ = false;
    std::weak_ptr<Apartment> home_;  // the apartment that reads it; none: the I/O thread
    bool used_ = false;
    std::vector<std::uint8_t> readBuffer_;
    std::size_t readLength_ = 0;
    std::vector<std::uint8_t> spareFrame_;  // an incoming call's storage, kept between calls
    std::unordered_map<std::uint32_t, Export> exports_;
    std::unordered_map<IUnknown*, std::uint32_t> oids_;  // identity -> object id
    std::uint32_t nextIpid_ = 1;
    std::uint32_t nextOid_ = 1;
    std::unordered_map<std::uint32_t, RemoteObject*> proxies_;  // oid -> proxy
    struct ServerLock {
        long count;
        std::weak_ptr<Apartment> owner;
    };
    std::unordered_map<IUnknown*, ServerLock> serverLocks_;
    IClassFactory* creationLock_ = nullptr;
};

// Many calls of one thread on one connection, sent in one write: the peer reads them together,
// so that they cost one exchange of the two processes instead of one each. Owned by its caller;
// what it holds stays where it is while calls are pending.
class JOV_COM_API Connection::CallBatch {
  public:
    CallBatch() = default;
    ~CallBatch();
    CallBatch(const CallBatch&) = delete;
    CallBatch& operator=(const CallBatch&) = delete;
    std::size_t Size() const { return calls_.size(); }

  private:
    friend class Connection;
    std::shared_ptr<Connection> connection_;
    std::vector<std::uint8_t> frames_;  // the calls not sent yet
    static constexpr std::size_t kNoFrame = static_cast<std::size_t>(-1);
    std::size_t lastFrameAt_ = kNoFrame;  // in frames_, where the last call starts
    std::deque<PendingCall> calls_;
    std::vector<bool> open_;  // per call: written, and neither finished nor failed to send
};

}  // namespace jov::com
