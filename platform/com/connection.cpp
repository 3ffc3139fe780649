#include "platform/com/connection.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>

#include "platform/com/io_thread.h"
#include "platform/com/remote_object.h"

namespace jov::com {

// Called by ~CAutomationObject (see automation_object.cpp).
extern std::atomic<void (*)(IUnknown*)> g_onAutomationObjectDestroyed;

namespace {

using protocol::FrameKind;
using protocol::Op;
using protocol::ReferenceSide;

constexpr HRESULT kServerUnavailable = HRESULT_FROM_WIN32(RPC_S_SERVER_UNAVAILABLE);
constexpr HRESULT kCallFailed = HRESULT_FROM_WIN32(RPC_S_CALL_FAILED);

std::atomic<int> g_callTimeoutMs{60000};
// A thread's own limit (0: the process's), for calls that must not wait as long as others.
thread_local int t_threadCallTimeoutMs = 0;
// The connection whose call this thread runs, and whether its outgoing calls end with it.
thread_local Connection* t_servedCaller = nullptr;
thread_local bool t_callsEndWithCaller = false;
std::atomic<Connection::BootstrapHandler> g_bootstrap{nullptr};
std::atomic<long> g_exportCount{0};

std::mutex g_connectionsMutex;
std::vector<std::weak_ptr<Connection>>& Connections() {
    static auto* list = new std::vector<std::weak_ptr<Connection>>;
    return *list;
}

std::atomic<int> g_stalledFrameTimeoutMs{10000};

// The longest a caller's first read waits on its socket alone for the reply, before it waits
// on everything its thread watches (the apartment's queue and other connections): work another
// thread hands the apartment meanwhile waits no longer than this.
constexpr int kReadSliceMicroseconds = 2000;

// The read buffer of a connection starts at this size, and goes back to it after a large frame.
constexpr std::size_t kReadChunk = 64 * 1024;

// Per thread: the call frame being built (it is sent, or its unsent rest copied, before any
// nested call on the thread builds the next one).
std::vector<std::uint8_t>& SendBuffer() {
    thread_local std::vector<std::uint8_t> buffer;
    return buffer;
}

// Per thread: reply storage kept between calls. A call borrows it (a nested call while it is
// lent gets storage of its own), so replies are not allocated anew on every call.
std::vector<std::uint8_t>& SpareReply() {
    thread_local std::vector<std::uint8_t> spare;
    return spare;
}

net::Deadline DeadlineFromNow() {
    return std::chrono::steady_clock::now() + std::chrono::milliseconds(CallTimeout());
}

long long SteadyMilliseconds() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void PatchLength(std::vector<std::uint8_t>& frame) {
    const std::uint32_t n = static_cast<std::uint32_t>(frame.size() - 4);
    std::memcpy(frame.data(), &n, 4);
}

}  // namespace

void SetCallTimeout(int milliseconds) { g_callTimeoutMs = std::max(1, milliseconds); }
int CallTimeout() { return t_threadCallTimeoutMs > 0 ? t_threadCallTimeoutMs : g_callTimeoutMs.load(); }
int ThreadCallTimeout() { return t_threadCallTimeoutMs; }
void SetThreadCallTimeout(int milliseconds) { t_threadCallTimeoutMs = std::max(0, milliseconds); }
void SetStalledFrameTimeout(int milliseconds) { g_stalledFrameTimeoutMs = std::max(1, milliseconds); }

CallsEndWithTheirCaller::CallsEndWithTheirCaller() : saved_(t_callsEndWithCaller) {
    t_callsEndWithCaller = true;
}
CallsEndWithTheirCaller::~CallsEndWithTheirCaller() { t_callsEndWithCaller = saved_; }

Connection* Connection::SwapServedCaller(Connection* caller) { return std::exchange(t_servedCaller, caller); }

bool Connection::ServedCallerGone() {
    return t_callsEndWithCaller && t_servedCaller && !t_servedCaller->IsOpen();
}

Connection::Connection(net::UniqueFd fd, Side side) : side_(side), fd_(std::move(fd)) {}

std::shared_ptr<Connection> Connection::Open(net::UniqueFd fd, Side side,
                                             const std::shared_ptr<Apartment>& home) {
    std::shared_ptr<Connection> c(new Connection(std::move(fd), side));
    c->peerPid_ = net::PeerPid(c->Fd());
    {
        std::lock_guard<std::mutex> lock(g_connectionsMutex);
        auto& list = Connections();
        list.erase(std::remove_if(list.begin(), list.end(), [](auto& w) { return w.expired(); }), list.end());
        list.push_back(c);
        g_onAutomationObjectDestroyed = &Connection::DisconnectObject;
    }
    // A server's peer calls in at any time: it is read from the start.
    if (side == Side::Server) c->Watch(home);
    return c;
}

Connection::~Connection() {
    IoThread::Instance().Unwatch(*this);
    for (auto& [ipid, e] : exports_) {
        --g_exportCount;
        e.itf->Release();
    }
}

void Connection::Watch(const std::shared_ptr<Apartment>& preferred) {
    const bool byApartment =
        preferred && preferred->GetModel() == Apartment::Model::SingleThreaded && preferred->IsAlive();
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (watched_ || !open_) return;
        watched_ = true;
        if (byApartment) home_ = preferred;
    }
    if (byApartment)
        preferred->WatchConnection(shared_from_this());
    else
        IoThread::Instance().Watch(shared_from_this());
}

std::shared_ptr<Apartment> Connection::Home() {
    std::lock_guard<std::mutex> lock(mutex_);
    return home_.lock();
}

void Connection::Rearm() {
    if (auto home = Home())
        home->RearmConnection(*this);
    else
        IoThread::Instance().Rearm(*this);
}

void Connection::Rehome() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        home_.reset();
        if (!open_) return;
    }
    IoThread::Instance().Watch(shared_from_this());
    Rearm();  // data that came meanwhile
}

// ---- calls ----

std::uint32_t Connection::NextCallId() {
    std::uint32_t id = nextCallId_++;
    if (id == 0) id = nextCallId_++;
    return id;
}

HRESULT Connection::WriteCallFrame(std::vector<std::uint8_t>& frame, std::uint32_t id, std::uint32_t ipid,
                                   protocol::Op op, FunctionRef<HRESULT(wire::Writer&)> writeBody) {
    const std::size_t start = frame.size();
    wire::Writer w(frame);
    w.U32(0);
    w.U8(static_cast<std::uint8_t>(FrameKind::Call));
    w.U32(id);
    w.U32(ipid);
    w.U8(static_cast<std::uint8_t>(op));
    if (HRESULT hr = writeBody(w); FAILED(hr)) {
        frame.resize(start);
        return hr;
    }
    const std::uint32_t length = static_cast<std::uint32_t>(frame.size() - start - 4);
    std::memcpy(frame.data() + start, &length, 4);
    return S_OK;
}

HRESULT Connection::ReadReply(const PendingCall& call,
                              FunctionRef<HRESULT(wire::Reader&, HRESULT)> readReply) {
    wire::Reader r(call.reply.data(), call.reply.size());
    std::int32_t remote = 0;
    if (!r.I32(remote)) return RPC_E_INVALID_DATAPACKET;
    return readReply(r, remote);
}

void Connection::ForgetCall(PendingCall& call) {
    std::lock_guard<std::mutex> lock(mutex_);
    pending_.erase(std::remove(pending_.begin(), pending_.end(), &call), pending_.end());
}

HRESULT Connection::Call(std::uint32_t ipid, protocol::Op op, FunctionRef<HRESULT(wire::Writer&)> writeBody,
                         FunctionRef<HRESULT(wire::Reader&, HRESULT)> readReply) {
    if (!open_) return kServerUnavailable;
    const std::uint32_t id = NextCallId();
    std::vector<std::uint8_t>& frame = SendBuffer();
    frame.clear();
    if (HRESULT hr = WriteCallFrame(frame, id, ipid, op, writeBody); FAILED(hr)) return hr;

    PendingCall call{id, Apartment::ThreadWakeFd(), false, S_OK, {}};
    call.reply.swap(SpareReply());
    // Given back once the call left pending_ (every return below): no reader writes it then.
    struct GiveBack {
        std::vector<std::uint8_t>& reply;
        ~GiveBack() {
            std::vector<std::uint8_t>& spare = SpareReply();
            if (spare.capacity() == 0 && reply.capacity() <= kReadChunk) {
                reply.clear();
                spare.swap(reply);
            }
        }
    } giveBack{call.reply};
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!open_) return kServerUnavailable;
        pending_.push_back(&call);
    }
    if (!Send(frame.data(), frame.size())) {
        ForgetCall(call);
        Fail();
        return kServerUnavailable;
    }
    if (HRESULT hr = Wait(call); FAILED(hr)) return hr;
    return ReadReply(call, readReply);
}

// ---- calls sent together ----

Connection::CallBatch::~CallBatch() {
    if (!connection_) return;
    for (std::size_t i = 0; i < calls_.size(); ++i)
        if (open_[i]) connection_->ForgetCall(calls_[i]);
}

HRESULT Connection::AddCall(CallBatch& batch, std::uint32_t ipid, protocol::Op op,
                            FunctionRef<HRESULT(wire::Writer&)> writeBody) {
    if (batch.connection_ && batch.connection_.get() != this) return E_INVALIDARG;
    if (!open_) return kServerUnavailable;
    const std::uint32_t id = NextCallId();
    const std::size_t previous = batch.lastFrameAt_;
    const std::size_t at = batch.frames_.size();
    if (HRESULT hr = WriteCallFrame(batch.frames_, id, ipid, op, writeBody); FAILED(hr)) return hr;
    // The call before it in the same write has more after it: the peer may hold its reply for
    // theirs (the last call of a write is a plain one, so the held replies go with its own).
    if (previous != CallBatch::kNoFrame)
        batch.frames_[previous + 4] = static_cast<std::uint8_t>(FrameKind::CallWithMore);
    batch.lastFrameAt_ = at;
    batch.connection_ = shared_from_this();
    PendingCall& call =
        batch.calls_.emplace_back(PendingCall{id, Apartment::ThreadWakeFd(), false, S_OK, {}});
    batch.open_.push_back(true);
    std::lock_guard<std::mutex> lock(mutex_);
    if (!open_) {
        // Failed meanwhile: the call fails when it is finished.
        call.done = true;
        call.hr = kServerUnavailable;
        batch.open_.back() = false;
        return S_OK;
    }
    pending_.push_back(&call);
    return S_OK;
}

HRESULT Connection::SendCalls(CallBatch& batch) {
    if (batch.frames_.empty()) return S_OK;
    const bool sent = Send(batch.frames_.data(), batch.frames_.size());
    batch.frames_.clear();
    batch.lastFrameAt_ = CallBatch::kNoFrame;
    if (sent) return S_OK;
    // The calls are failed by Fail (pending_ holds them), as a single call's are.
    Fail();
    return kServerUnavailable;
}

HRESULT Connection::FinishCall(CallBatch& batch, std::size_t index,
                               FunctionRef<HRESULT(wire::Reader&, HRESULT)> readReply) {
    if (index >= batch.calls_.size() || batch.connection_.get() != this) return E_INVALIDARG;
    PendingCall& call = batch.calls_[index];
    if (batch.open_[index]) {
        // A call finished before its batch was sent would wait for nothing.
        if (!batch.frames_.empty()) SendCalls(batch);
        batch.open_[index] = false;
        if (HRESULT hr = Wait(call); FAILED(hr)) return hr;
    } else if (!call.done) {
        return E_UNEXPECTED;  // finished already
    }
    if (FAILED(call.hr)) return call.hr;
    const HRESULT hr = ReadReply(call, readReply);
    // Read once: a second FinishCall of the call is refused.
    call.done = false;
    std::vector<std::uint8_t>().swap(call.reply);
    return hr;
}

HRESULT Connection::Wait(PendingCall& call) {
    auto apartment = Apartment::Current();
    const bool runsCalls = apartment && apartment->GetModel() == Apartment::Model::SingleThreaded;
    // A single-threaded apartment also reads the other connections that call into it.
    const int connectionsFd = runsCalls ? apartment->ConnectionsFd() : -1;
    // The home apartment's own thread reads its connection without disarming it: nothing else
    // polls that apartment's connections, and its level-triggered watch sees what is left.
    const bool homeThreadReads = runsCalls && Home() == apartment;
    const auto deadline = DeadlineFromNow();
    HRESULT result = S_OK;
    // The first read comes before any poll. When nothing else this wait watches can bring work
    // in but the connection itself, it waits on the socket for the reply, as a plain blocking
    // read does: no poll before it and none after it (a peer that goes away ends the read at
    // once).
    bool readBeforePoll = true;
    if (runsCalls) apartment->BeginWait();
    for (;;) {
        std::unique_lock<std::mutex> lock(mutex_);
        if (call.done) break;
        if (ServedCallerGone()) {
            result = RPC_E_CALL_CANCELED;
            break;
        }
        const auto now = std::chrono::steady_clock::now();
        if (now >= deadline) {
            result = RPC_E_TIMEOUT;
            break;
        }
        const int waitMs = static_cast<int>(std::min<long long>(
            1000, std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now).count() + 1));
        if (!reading_) {
            // Read for ourselves: the reply comes straight to this thread.
            reading_ = true;
            const bool disarm = watched_ && !homeThreadReads;
            lock.unlock();
            if (disarm) Disarm();
            // A connection nobody watches reads until the socket is empty, so that a close
            // that came with the reply is seen now; a watched one is told of it by its watcher.
            const bool untilEmpty = !disarm && !homeThreadReads;
            // The apartment's other connections; none when this is its only one (a connection
            // it starts to watch meanwhile wakes this wait).
            const int othersFd = homeThreadReads && apartment->IsSoleConnection(*this) ? -1 : connectionsFd;
            if (readBeforePoll) {
                readBeforePoll = false;
                // The read waits on the socket when nothing else needs watching; otherwise it
                // only takes a reply that is there already (a peer on the same CPU has often
                // answered before the caller came back from its send), and the poll is spared.
                const bool waitOnSocket = othersFd < 0 && UseReadSlice();
                // On a machine with CPUs to spare the peer answers meanwhile on another one: the
                // reply is looked for a moment before the thread sleeps for it.
                bool ok = true;
                const bool looked = replyPoll_([&] {
                    ok = ReadAvailable(untilEmpty, false);
                    if (!ok) return true;
                    std::lock_guard<std::mutex> relock(mutex_);
                    return call.done;
                });
                if (!looked) ok = ReadAvailable(untilEmpty, waitOnSocket);
                bool done = !ok;
                if (ok) {
                    std::lock_guard<std::mutex> relock(mutex_);
                    done = call.done;
                }
                if (done) {
                    ReleaseReaderRole(homeThreadReads);
                    if (!ok) Fail();
                    if (runsCalls) apartment->RunPending();
                    continue;
                }
                // Not answered yet (within the slice, for a read that waited). A call into this
                // apartment that came meanwhile was delivered with a wake of this thread: the
                // poll returns at once.
            }
            pollfd fds[3] = {{fd_.Get(), POLLIN, 0}, {call.wakeFd, POLLIN, 0}, {othersFd, POLLIN, 0}};
            const int rc = poll(fds, othersFd >= 0 ? 3 : 2, waitMs);
            bool ok = true;
            if (rc > 0 && fds[0].revents) ok = ReadAvailable(untilEmpty);
            if (rc > 0 && (fds[1].revents & POLLIN)) net::Drain(call.wakeFd);
            ReleaseReaderRole(homeThreadReads);
            if (!ok) Fail();
            // The apartment's descriptor also reports this connection (its watch stays armed
            // while its own thread reads): when that read brought the reply, the others are
            // left to the thread's next wait, as a call of theirs that came a moment later
            // would be, instead of asking epoll about data that was just read.
            bool answered = false;
            if (rc > 0 && fds[0].revents) {
                std::lock_guard<std::mutex> relock(mutex_);
                answered = call.done;
            }
            if (rc > 0 && othersFd >= 0 && fds[2].revents && !answered) apartment->ServiceConnections();
        } else {
            waiters_.push_back(call.wakeFd);
            lock.unlock();
            pollfd fds[2] = {{call.wakeFd, POLLIN, 0}, {connectionsFd, POLLIN, 0}};
            const int rc = poll(fds, connectionsFd >= 0 ? 2 : 1, waitMs);
            if (rc > 0 && (fds[0].revents & POLLIN)) net::Drain(call.wakeFd);
            if (rc > 0 && connectionsFd >= 0 && fds[1].revents) {
                {
                    std::lock_guard<std::mutex> relock(mutex_);
                    auto it = std::find(waiters_.begin(), waiters_.end(), call.wakeFd);
                    if (it != waiters_.end()) waiters_.erase(it);
                }
                apartment->ServiceConnections();
                continue;
            }
            lock.lock();
            auto it = std::find(waiters_.begin(), waiters_.end(), call.wakeFd);
            if (it != waiters_.end()) waiters_.erase(it);
            lock.unlock();
        }
        // A single-threaded apartment answers calls into its objects while it waits.
        if (runsCalls) apartment->RunPending();
    }
    ForgetCall(call);
    if (runsCalls) {
        // What the peer sent before its reply (its releases above all) is done before the
        // caller goes on, as it would have been had the reply come later.
        apartment->RunPending();
        apartment->EndWait();
    }
    if (call.done) return call.hr;
    return result;
}

void Connection::Disarm() {
    if (auto home = Home())
        home->DisarmConnection(*this);
    else
        IoThread::Instance().Disarm(*this);
}

void Connection::ReleaseReaderRole(bool homeThreadRead) {
    std::vector<int> wake;
    bool rearm = false;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        reading_ = false;
        if (!waiters_.empty()) wake = waiters_;
        // The watcher was disarmed, or skipped an event while this caller read; the home
        // apartment's own watch stayed armed.
        rearm = watched_ && open_ && !homeThreadRead;
    }
    for (int fd : wake) net::Signal(fd);
    if (rearm) Rearm();
}

void Connection::OnReadable() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // A caller reads; it re-arms the watcher when it is done.
        if (reading_) return;
        reading_ = true;
    }
    // The watcher reports what arrives later (and a close), so one short read is enough.
    const bool ok = ReadAvailable(false);
    std::vector<int> wake;
    bool byIoThread = false;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        reading_ = false;
        if (!waiters_.empty()) wake = waiters_;
        byIoThread = home_.expired();
    }
    for (int fd : wake) net::Signal(fd);
    if (!ok)
        Fail();
    else if (byIoThread)
        IoThread::Instance().Rearm(*this);  // one-shot there; an apartment's watch stays armed
}

bool Connection::SendReply(const std::vector<std::uint8_t>& frame, bool moreCallsFollow) {
    if (moreCallsFollow) {
        // Held only while the next call of the same write is already here to be run by this
        // thread: its reply (or the last call's) takes this one along, and a held reply never
        // waits for the peer or for I/O.
        const std::shared_ptr<Apartment> apartment = Apartment::Current();
        if (apartment && apartment->NextWorkIsCallOf(*this)) {
            std::lock_guard<std::mutex> lock(writeMutex_);
            if (!open_) return false;
            if (heldReplyCount_ < kMaxHeldReplies) {
                heldReplies_.insert(heldReplies_.end(), frame.begin(), frame.end());
                ++heldReplyCount_;
                return true;
            }
        }
    }
    return Send(frame.data(), frame.size());
}

bool Connection::Send(const std::uint8_t* frame, std::size_t size) {
    bool waitWritable = false;
    {
        std::lock_guard<std::mutex> lock(writeMutex_);
        if (!open_) return false;
        // Replies held for the calls after them go first, in one write with this frame.
        struct ClearHeld {
            Connection& c;
            ~ClearHeld() {
                c.heldReplies_.clear();
                c.heldReplyCount_ = 0;
            }
        } clearHeld{*this};
        if (!heldReplies_.empty()) {
            if (size > 0) heldReplies_.insert(heldReplies_.end(), frame, frame + size);
            frame = heldReplies_.data();
            size = heldReplies_.size();
        }
        if (outQueue_.empty()) {
            // The usual case: the socket takes the whole frame at once.
            while (size > 0) {
                const ssize_t n = send(fd_.Get(), frame, size, MSG_NOSIGNAL | MSG_DONTWAIT);
                if (n > 0) {
                    writes_.fetch_add(1, std::memory_order_relaxed);
                    frame += n;
                    size -= static_cast<std::size_t>(n);
                } else if (n < 0 && errno == EINTR) {
                    continue;
                } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
                    break;
                } else {
                    return false;
                }
            }
            if (size == 0) return true;
            waitWritable = true;
        }
        if (outQueue_.size() - outSent_ + size > kMaxQueuedBytes) return false;  // the peer does not read
        outQueue_.insert(outQueue_.end(), frame, frame + size);
    }
    if (waitWritable) IoThread::Instance().WaitWritable(shared_from_this());
    return true;
}

bool Connection::FlushQueue() {
    while (outSent_ < outQueue_.size()) {
        const ssize_t n = send(fd_.Get(), outQueue_.data() + outSent_, outQueue_.size() - outSent_,
                               MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n < 0) {
            if (errno == EINTR) continue;
            if (errno != EAGAIN && errno != EWOULDBLOCK) return false;
            // Keep the rest only: a peer that reads slowly does not make the queue creep.
            if (outSent_ > kReadChunk && outSent_ * 2 > outQueue_.size()) {
                outQueue_.erase(outQueue_.begin(), outQueue_.begin() + static_cast<std::ptrdiff_t>(outSent_));
                outSent_ = 0;
            }
            return true;
        }
        writes_.fetch_add(1, std::memory_order_relaxed);
        outSent_ += static_cast<std::size_t>(n);
    }
    // All written: a large queue's room goes back.
    std::vector<std::uint8_t>().swap(outQueue_);
    outSent_ = 0;
    return true;
}

void Connection::OnWritable() {
    bool ok, more;
    {
        std::lock_guard<std::mutex> lock(writeMutex_);
        if (!open_) return;
        ok = FlushQueue();
        more = outSent_ < outQueue_.size();
    }
    if (!ok)
        Fail();
    else if (more)
        IoThread::Instance().WaitWritable(shared_from_this());
}

void Connection::Reply(std::uint32_t callId, HRESULT hr, const std::vector<std::uint8_t>* body) {
    std::vector<std::uint8_t> frame;
    wire::Writer w(frame);
    w.U32(0);
    w.U8(static_cast<std::uint8_t>(FrameKind::Reply));
    w.U32(callId);
    w.I32(hr);
    if (body) w.Raw(body->data(), body->size());
    PatchLength(frame);
    if (!WriteFrame(frame)) Fail();
}

void Connection::SendRelease(const std::vector<std::pair<std::uint32_t, std::uint32_t>>& releases) {
    if (releases.empty() || !open_) return;
    std::vector<std::uint8_t> frame;
    wire::Writer w(frame);
    w.U32(0);
    w.U8(static_cast<std::uint8_t>(FrameKind::Release));
    w.U32(static_cast<std::uint32_t>(releases.size()));
    for (auto& [ipid, n] : releases) {
        w.U32(ipid);
        w.U32(n);
    }
    PatchLength(frame);
    if (!WriteFrame(frame)) Fail();
}

// ---- reading ----

void Connection::ReserveReadSpace() {
    if (readBuffer_.size() - readLength_ >= kReadChunk / 4) return;
    // Doubling with what arrived: a peer that only announces a large frame makes it allocate
    // nothing; one frame at most (kMaxFrame plus its header) is ever held.
    const std::size_t limit = protocol::kMaxFrame + 4 + kReadChunk;
    readBuffer_.resize(std::min(limit, std::max(kReadChunk, readBuffer_.size() * 2)));
}

void Connection::NoteUnfinishedFrame() {
    const bool first = unfinishedSince_.exchange(SteadyMilliseconds()) == 0;
    if (first) IoThread::Instance().WatchForStalledPeers();
}

bool Connection::UseReadSlice() {
    if (readSliceSet_) return true;
    // Every other read and write on the socket says MSG_DONTWAIT: the descriptor itself may
    // block, and a blocking read ends after the slice.
    const timeval slice{0, kReadSliceMicroseconds};
    const int flags = fcntl(fd_.Get(), F_GETFL);
    if (flags < 0 || setsockopt(fd_.Get(), SOL_SOCKET, SO_RCVTIMEO, &slice, sizeof(slice)) != 0 ||
        fcntl(fd_.Get(), F_SETFL, flags & ~O_NONBLOCK) != 0)
        return false;
    readSliceSet_ = true;
    return true;
}

bool Connection::ReadAvailable(bool untilEmpty, bool waitForData) {
    // Until the socket says it is empty when no watcher will report more: a close that came
    // with the last bytes is seen now, not on an event that will never come. Otherwise a read
    // that did not fill the buffer emptied the socket, and the level-triggered watcher reports
    // whatever comes after it.
    for (;;) {
        ReserveReadSpace();
        const std::size_t space = readBuffer_.size() - readLength_;
        const ssize_t n =
            recv(fd_.Get(), readBuffer_.data() + readLength_, space, waitForData ? 0 : MSG_DONTWAIT);
        if (n == 0) return false;  // the peer is gone
        if (n < 0) {
            if (errno == EINTR) continue;
            // Nothing came (within the slice, for a read that waited).
            return errno == EAGAIN || errno == EWOULDBLOCK;
        }
        waitForData = false;
        const bool emptied = !untilEmpty && static_cast<std::size_t>(n) < space;
        readLength_ += static_cast<std::size_t>(n);
        std::size_t at = 0;
        while (readLength_ - at >= 4) {
            std::uint32_t length = 0;
            std::memcpy(&length, readBuffer_.data() + at, 4);
            if (length == 0 || length > protocol::kMaxFrame) return false;
            if (readLength_ - at - 4 < length) break;
            if (!HandleFrame(readBuffer_.data() + at + 4, length)) return false;
            at += 4 + length;
        }
        if (at > 0) {
            std::memmove(readBuffer_.data(), readBuffer_.data() + at, readLength_ - at);
            readLength_ -= at;
        }
        if (readLength_ > 0) {
            NoteUnfinishedFrame();
        } else {
            unfinishedSince_ = 0;
            // A large frame's room goes back once it is done.
            if (readBuffer_.size() > kReadChunk) std::vector<std::uint8_t>(kReadChunk).swap(readBuffer_);
        }
        if (emptied) return true;
    }
}

bool Connection::CloseStalledPeers() {
    const long long now = SteadyMilliseconds();
    const long long timeout = g_stalledFrameTimeoutMs.load();
    std::vector<std::shared_ptr<Connection>> stalled;
    bool unfinished = false;
    {
        std::lock_guard<std::mutex> lock(g_connectionsMutex);
        for (auto& w : Connections()) {
            auto c = w.lock();
            if (!c || !c->open_) continue;
            const long long since = c->unfinishedSince_.load();
            if (since == 0) continue;
            if (now - since >= timeout)
                stalled.push_back(std::move(c));
            else
                unfinished = true;
        }
    }
    for (auto& c : stalled) c->Close();
    return unfinished;
}

bool Connection::HandleFrame(const std::uint8_t* payload, std::size_t size) {
    wire::Reader r(payload, size);
    std::uint8_t kind = 0;
    std::uint32_t callId = 0;
    if (!r.U8(kind)) return false;
    switch (static_cast<FrameKind>(kind)) {
        case FrameKind::Reply: {
            if (!r.U32(callId)) return false;
            int wake = -1;
            {
                std::lock_guard<std::mutex> lock(mutex_);
                for (PendingCall* call : pending_) {
                    if (call->id != callId || call->done) continue;
                    call->reply.assign(payload + 5, payload + size);
                    call->done = true;
                    call->hr = S_OK;
                    wake = call->wakeFd;
                    break;
                }
            }
            // A reply nobody waits for any more (its caller timed out) is dropped.
            if (wake >= 0 && wake != Apartment::ThreadWakeFd()) net::Signal(wake);
            return true;
        }
        case FrameKind::Call:
        case FrameKind::CallWithMore: {
            std::uint32_t ipid = 0;
            std::uint8_t op = 0;
            if (!r.U32(callId) || !r.U32(ipid) || !r.U8(op)) return false;
            if (ipid == protocol::kBootstrapIpid) {
                if (side_ != Side::Server || op != static_cast<std::uint8_t>(Op::Bootstrap) ||
                    static_cast<FrameKind>(kind) != FrameKind::Call) {
                    Reply(callId, E_ACCESSDENIED, nullptr);
                    return true;
                }
                RunBootstrap(callId, r);
                return true;
            }
            std::shared_ptr<Apartment> owner;
            IncomingWork work;
            {
                std::lock_guard<std::mutex> lock(mutex_);
                auto it = exports_.find(ipid);
                if (it != exports_.end() && !it->second.releasing) owner = it->second.owner.lock();
                if (owner) work.frame.swap(spareFrame_);
            }
            if (!owner) {
                Reply(callId, RPC_E_DISCONNECTED, nullptr);
                return true;
            }
            work.kind = IncomingWork::Kind::Call;
            work.connection = shared_from_this();
            work.frame.assign(payload, payload + size);
            owner->Deliver(std::move(work));
            return true;
        }
        case FrameKind::Release:
            HandleRelease(payload + 1, size - 1);
            return true;
    }
    return false;
}

void Connection::HandleRelease(const std::uint8_t* data, std::size_t size) {
    wire::Reader r(data, size);
    std::uint32_t count = 0;
    if (!r.U32(count) || count > r.Remaining() / 8) return;
    std::vector<std::pair<std::shared_ptr<Apartment>, std::uint32_t>> released;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        for (std::uint32_t i = 0; i < count; ++i) {
            std::uint32_t ipid = 0, n = 0;
            r.U32(ipid);
            r.U32(n);
            auto it = exports_.find(ipid);
            if (it == exports_.end() || it->second.releasing) continue;
            Export& e = it->second;
            e.remoteRefs -= std::min<std::uint64_t>(n, e.remoteRefs);
            if (e.remoteRefs > 0) continue;
            e.releasing = true;
            released.emplace_back(e.owner.lock(), ipid);
        }
    }
    DeliverReleases(released);
}

void Connection::DeliverReleases(
    std::vector<std::pair<std::shared_ptr<Apartment>, std::uint32_t>>& released) {
    // Objects are released in their own apartment; an apartment that already ended has
    // released them itself.
    for (auto& [apartment, ipid] : released) {
        IncomingWork work;
        work.kind = IncomingWork::Kind::ReleaseExports;
        work.connection = shared_from_this();
        work.ipids.push_back(ipid);
        if (apartment)
            apartment->Deliver(std::move(work));
        else
            RunIncomingWork(work, true);
    }
}

IUnknown* Connection::TakeExport(std::unordered_map<std::uint32_t, Export>::iterator it) {
    IUnknown* itf = it->second.itf;
    IUnknown* identity = it->second.identity;
    exports_.erase(it);
    --g_exportCount;
    const bool identityLeft =
        std::any_of(exports_.begin(), exports_.end(), [&](auto& x) { return x.second.identity == identity; });
    if (!identityLeft) oids_.erase(identity);
    return itf;
}

void Connection::ReleaseExports(const std::vector<std::uint32_t>& ipids) {
    std::vector<IUnknown*> released;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        for (std::uint32_t ipid : ipids) {
            auto it = exports_.find(ipid);
            if (it != exports_.end() && it->second.releasing) released.push_back(TakeExport(it));
        }
    }
    for (IUnknown* itf : released) itf->Release();
    MaybeCloseIdle();
}

// ---- failure and closing ----

void Connection::Fail() {
    std::vector<int> wake;
    std::vector<std::pair<std::shared_ptr<Apartment>, std::uint32_t>> released;
    std::unordered_map<IUnknown*, ServerLock> locks;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!open_) return;
        open_ = false;
        for (PendingCall* call : pending_) {
            if (call->done) continue;
            call->done = true;
            call->hr = kCallFailed;
            wake.push_back(call->wakeFd);
        }
        wake.insert(wake.end(), waiters_.begin(), waiters_.end());
        // The peer held these: they are released where they live, as if it had released them.
        for (auto& [ipid, e] : exports_) {
            if (e.releasing) continue;  // on their way already
            e.releasing = true;
            e.remoteRefs = 0;
            released.emplace_back(e.owner.lock(), ipid);
        }
        locks.swap(serverLocks_);
        if (creationLock_) {
            creationLock_->Release();
            creationLock_ = nullptr;
        }
    }
    ::shutdown(fd_.Get(), SHUT_RDWR);
    {
        std::lock_guard<std::mutex> lock(writeMutex_);
        std::vector<std::uint8_t>().swap(outQueue_);
        outSent_ = 0;
    }
    unfinishedSince_ = 0;
    for (int fd : wake) net::Signal(fd);
    if (auto home = Home()) home->UnwatchConnection(*this);
    IoThread::Instance().Unwatch(*this);
    DeliverReleases(released);
    // Locks the peer took on class objects go with it.
    for (auto& [classObject, held] : locks) {
        IncomingWork work;
        work.kind = IncomingWork::Kind::UnlockServer;
        for (long i = 0; i < held.count; ++i) {
            classObject->AddRef();
            work.pointers.push_back(classObject);
        }
        classObject->Release();
        if (auto apartment = held.owner.lock())
            apartment->Deliver(std::move(work));
        else
            RunIncomingWork(work, true);
    }
}

void Connection::Close() {
    // Replies held for the calls after them were answered: they go before the end.
    Send(nullptr, 0);
    Fail();
}

void Connection::MaybeCloseIdle() {
    bool idle;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        idle = open_ && used_ && exports_.empty() && proxies_.empty();
    }
    if (idle) Close();
}

void Connection::ProxyGone(RemoteObject* proxy,
                           const std::vector<std::pair<std::uint32_t, std::uint32_t>>& releases) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        auto it = proxies_.find(proxy->Oid());
        if (it != proxies_.end() && it->second == proxy) proxies_.erase(it);
    }
    SendRelease(releases);
    MaybeCloseIdle();
}

void Connection::CountServerLock(IUnknown* classObject, bool lock, const std::shared_ptr<Apartment>& owner) {
    std::lock_guard<std::mutex> guard(mutex_);
    auto it = serverLocks_.find(classObject);
    if (lock) {
        if (it == serverLocks_.end()) {
            classObject->AddRef();
            serverLocks_[classObject] = ServerLock{1, owner};
        } else {
            ++it->second.count;
        }
    } else if (it != serverLocks_.end() && --it->second.count == 0) {
        it->first->Release();
        serverLocks_.erase(it);
    }
}

void Connection::HoldCreationLock(IClassFactory* classObject, const std::shared_ptr<Apartment>& owner) {
    {
        std::lock_guard<std::mutex> guard(mutex_);
        if (creationLock_ || !open_) return;  // one per connection
        classObject->AddRef();
        creationLock_ = classObject;
    }
    if (FAILED(classObject->LockServer(TRUE))) {
        std::lock_guard<std::mutex> guard(mutex_);
        if (creationLock_ == classObject) creationLock_ = nullptr;
        classObject->Release();
        return;
    }
    CountServerLock(classObject, true, owner);
}

void Connection::ReleaseCreationLock() {
    IClassFactory* classObject = nullptr;
    {
        std::lock_guard<std::mutex> guard(mutex_);
        classObject = std::exchange(creationLock_, nullptr);
    }
    if (!classObject) return;
    CountServerLock(classObject, false);
    classObject->LockServer(FALSE);
    classObject->Release();
}

void Connection::DisconnectObject(IUnknown* identity) {
    if (g_exportCount.load() == 0) return;
    std::vector<std::shared_ptr<Connection>> live;
    {
        std::lock_guard<std::mutex> lock(g_connectionsMutex);
        for (auto& w : Connections())
            if (auto c = w.lock()) live.push_back(std::move(c));
    }
    for (auto& c : live) {
        {
            std::lock_guard<std::mutex> lock(c->mutex_);
            for (auto it = c->exports_.begin(); it != c->exports_.end();) {
                if (it->second.identity == identity) {
                    auto next = std::next(it);
                    c->TakeExport(it);  // the object is gone: no Release
                    it = next;
                } else {
                    ++it;
                }
            }
        }
        c->MaybeCloseIdle();
    }
}

void Connection::DisconnectApartment(const Apartment* apartment) {
    if (g_exportCount.load() == 0) return;
    std::vector<std::shared_ptr<Connection>> live;
    {
        std::lock_guard<std::mutex> lock(g_connectionsMutex);
        for (auto& w : Connections())
            if (auto c = w.lock()) live.push_back(std::move(c));
    }
    for (auto& c : live) {
        std::vector<IUnknown*> released;
        {
            std::lock_guard<std::mutex> lock(c->mutex_);
            for (auto it = c->exports_.begin(); it != c->exports_.end();) {
                auto owner = it->second.owner.lock();
                if (owner.get() == apartment) {
                    auto next = std::next(it);
                    released.push_back(c->TakeExport(it));
                    it = next;
                } else {
                    ++it;
                }
            }
        }
        for (IUnknown* itf : released) itf->Release();
        c->MaybeCloseIdle();
    }
}

void Connection::SetBootstrapHandler(BootstrapHandler handler) { g_bootstrap = handler; }

// ---- references ----

HRESULT Connection::WriteInterface(wire::Writer& out, IUnknown* object, REFIID iid) {
    return WriteInterfaceFrom(out, object, iid, Apartment::ForExport());
}

HRESULT Connection::WriteInterfaceFrom(wire::Writer& out, IUnknown* object, REFIID iid,
                                       const std::shared_ptr<Apartment>& owner) {
    if (!object) return E_POINTER;
    if (RemoteObject* proxy = RemoteObject::From(object); proxy && &proxy->GetConnection() == this) {
        // One of the peer's own objects goes back to it as its own.
        out.U8(static_cast<std::uint8_t>(ReferenceSide::ReceiverOwn));
        out.U32(proxy->Oid());
        out.U32(proxy->Ipid(&iid));
        out.Guid(iid);
        return S_OK;
    }
    IUnknown* itf = nullptr;
    if (FAILED(object->QueryInterface(iid, reinterpret_cast<void**>(&itf))) || !itf) return E_NOINTERFACE;
    IUnknown* identity = nullptr;
    if (FAILED(object->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&identity))) || !identity) {
        itf->Release();
        return E_NOINTERFACE;
    }
    identity->Release();  // kept for comparison only; itf holds the object
    std::uint32_t ipid = 0, oid = 0;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!open_) {
            itf->Release();
            return kServerUnavailable;
        }
        auto found = std::find_if(exports_.begin(), exports_.end(), [&](auto& x) {
            return x.second.identity == identity && x.second.iid == iid;
        });
        if (found != exports_.end()) {
            ++found->second.remoteRefs;
            found->second.releasing = false;  // handed out again before its release ran
            ipid = found->first;
            oid = found->second.oid;
            itf->Release();
        } else {
            auto o = oids_.find(identity);
            oid = o != oids_.end() ? o->second : (oids_[identity] = nextOid_++);
            ipid = nextIpid_++;
            exports_[ipid] = Export{itf, iid, oid, identity, 1, owner};
            ++g_exportCount;
        }
        used_ = true;
    }
    // The peer may now call in at any time.
    Watch(owner);
    out.U8(static_cast<std::uint8_t>(ReferenceSide::SenderExport));
    out.U32(oid);
    out.U32(ipid);
    out.Guid(iid);
    return S_OK;
}

HRESULT Connection::ReadInterface(wire::Reader& in, REFIID iid, IUnknown** object) {
    if (!object) return E_POINTER;
    *object = nullptr;
    std::uint8_t side = 0;
    std::uint32_t oid = 0, ipid = 0;
    GUID sent{};
    if (!in.U8(side) || !in.U32(oid) || !in.U32(ipid) || !in.Guid(sent)) return RPC_E_INVALID_DATAPACKET;
    if (side == static_cast<std::uint8_t>(ReferenceSide::ReceiverOwn)) {
        IUnknown* local = FindExport(ipid);
        if (!local) return RPC_E_DISCONNECTED;
        HRESULT hr = local->QueryInterface(iid, reinterpret_cast<void**>(object));
        local->Release();
        return hr;
    }
    if (side != static_cast<std::uint8_t>(ReferenceSide::SenderExport) || ipid == 0)
        return RPC_E_INVALID_DATAPACKET;
    RemoteObject* proxy = nullptr;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!open_) return kCallFailed;
        auto it = proxies_.find(oid);
        if (it != proxies_.end() && it->second->TryAddRef()) {
            proxy = it->second;
        } else {
            proxy = new RemoteObject(shared_from_this(), oid);
            proxies_[oid] = proxy;
        }
        used_ = true;
    }
    IUnknown* face = proxy->AddReference(sent, ipid);
    proxy->Release();
    if (sent == iid) {
        *object = face;
        return S_OK;
    }
    HRESULT hr = face->QueryInterface(iid, reinterpret_cast<void**>(object));
    face->Release();
    return hr;
}

IUnknown* Connection::FindExport(std::uint32_t ipid, IID* iid) {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = exports_.find(ipid);
    if (it == exports_.end() || it->second.releasing) return nullptr;
    it->second.itf->AddRef();
    if (iid) *iid = it->second.iid;
    return it->second.itf;
}

void Connection::RunBootstrap(std::uint32_t callId, wire::Reader& in) {
    std::uint32_t magic = 0;
    std::uint16_t version = 0;
    std::uint8_t target = 0;
    std::vector<std::uint8_t> body;
    wire::Writer out(body);
    HRESULT hr = S_OK;
    if (!in.U32(magic) || !in.U16(version) || !in.U8(target) || magic != protocol::kMagic)
        hr = RPC_E_INVALID_DATAPACKET;
    else if (version != protocol::kVersion)
        hr = RPC_E_CHANGED_MODE;
    else if (auto handler = g_bootstrap.load())
        hr = handler(*this, static_cast<protocol::BootstrapTarget>(target), in, out);
    else
        hr = CLASS_E_CLASSNOTAVAILABLE;
    Reply(callId, hr, SUCCEEDED(hr) ? &body : nullptr);
}

void Connection::KeepFrameStorage(std::vector<std::uint8_t>& frame) {
    // One spare, and none of a large frame's size: a peer's big call does not stay held.
    if (frame.capacity() > kReadChunk) return;
    std::lock_guard<std::mutex> lock(mutex_);
    if (spareFrame_.capacity() >= frame.capacity()) return;
    frame.clear();
    spareFrame_.swap(frame);
}

void RunIncomingWork(IncomingWork& work, bool apartmentGone) {
    switch (work.kind) {
        case IncomingWork::Kind::Call:
            work.connection->RunCall(work.frame, apartmentGone);
            work.connection->KeepFrameStorage(work.frame);
            break;
        case IncomingWork::Kind::ReleaseExports:
            work.connection->ReleaseExports(work.ipids);
            break;
        case IncomingWork::Kind::UnlockServer:
            for (IUnknown* p : work.pointers) {
                static_cast<IClassFactory*>(p)->LockServer(FALSE);
                p->Release();
            }
            break;
    }
}

}  // namespace jov::com
