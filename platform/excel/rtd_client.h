#pragma once
// RtdClient: Excel's side of RTD in the host. It starts each RTD server once, connects every
// distinct topic once and keeps its latest value, remembers which cells use which topics,
// disconnects topics that no cell uses after a recalculation, and turns the servers' update
// notices into the list of cells to recalculate. A server that could not be started, or that
// went away, is not kept: its cells show #N/A and are evaluated again a little later, which
// starts a new one.

#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/excel/export.h"
#include "platform/excel/rtd_server.h"
#include "platform/excel/workbook.h"

namespace jov::excel {

class JOV_EXCEL_API RtdClient {
  public:
    RtdClient() = default;
    ~RtdClient();
    RtdClient(const RtdClient&) = delete;
    RtdClient& operator=(const RtdClient&) = delete;

    void SetFactory(RtdServerFactory factory) { factory_ = std::move(factory); }

    // The RTD function of a cell: the topic's current value (a new topic is connected first).
    // #N/A when no server can be had for the identifier.
    ExcelValue Subscribe(const std::wstring& progId, const std::wstring& server,
                         const std::vector<std::wstring>& topics, const CellAddress& cell);

    // While a range is entered (a paste), new topics wait to be connected together instead of
    // one exchange with their server each: such a topic's cell is calculated with the first value
    // its server's last new topic had (#N/A before there was one), and ConnectWaiting connects
    // every topic that waits. What a cell shows is only known after that (see AwaitsConnect).
    void SetConnectsWait(bool wait) { connectsWait_ = wait; }
    // Connects the topics that wait, each server's in one exchange; the cells calculated with a
    // value other than their topic's first one, to be calculated again.
    std::set<CellAddress> ConnectWaiting();
    // Whether one of the topics of the cell's last calculation waits to be connected.
    bool AwaitsConnect(const CellAddress& cell) const;

    // Around a cell's recalculation: topics the cell does not subscribe again are released, and
    // topics no cell uses any more are disconnected.
    void BeginCell(const CellAddress& cell);
    void EndCell(const CellAddress& cell);

    // Waits until a server has sent UpdateNotify (true), or the time is up or WakeWaiter was
    // called (false).
    bool WaitForUpdate(std::chrono::milliseconds timeout);
    // Whether a server sent UpdateNotify since the last Refresh (no wait).
    bool UpdateWaits() {
        std::lock_guard<std::mutex> lock(mutex_);
        return anyNotified_;
    }
    // From any thread: the wait under way, or else the next one, ends at once (the host's thread
    // has other work that came).
    void WakeWaiter();
    // Called with the first UpdateNotify since the last Refresh, on the thread that sent it: lets
    // a wait other than WaitForUpdate (the host thread's apartment) hear of it; the host sees
    // WaitForUpdate(0) true before it waits again. None when empty.
    void SetUpdateWake(std::function<void()> wake);
    // Asks every server that sent UpdateNotify for its new values; the cells that use a changed
    // topic, to be recalculated (with those of topics that waited to be connected, which are
    // connected first).
    std::set<CellAddress> Refresh();

    // Excel's heartbeat: a server that no longer answers is dropped, so that its cells show #N/A
    // instead of a value that no longer moves; they are evaluated again (which starts a new
    // server) once the pause below has passed. The cells of its topics, which now hold #N/A.
    std::set<CellAddress> DropDeadServers();
    // The cells whose server could not be had or went away, due to be evaluated again now.
    std::set<CellAddress> TakeCellsToSubscribeAgain();

    // How long a server that could not be started is left before a cell asks for it again (2 s
    // unless set).
    void SetFailedStartPause(std::chrono::milliseconds pause) { failedStartPause_ = pause; }

    // Disconnects every topic and terminates every server.
    void Shutdown();

    std::size_t TopicCount() const { return topics_.size(); }
    // Whether the cell's last calculation subscribed to a topic (its value comes with updates).
    bool HasTopics(const CellAddress& cell) const {
        const auto held = cellTopics_.find(cell);
        return held != cellTopics_.end() && !held->second.empty();
    }

  private:
    struct ServerSlot final : RtdUpdateEvent {
        explicit ServerSlot(RtdClient* owner) : client(owner) {}
        void UpdateNotify() override;
        RtdClient* client;
        std::unique_ptr<RtdServer> server;
        bool notified = false;  // guarded by the client's mutex
        // Without a server: when the next cell may try to start one.
        std::chrono::steady_clock::time_point retryAt{};
        // The first value of the server's last new topic: a server answers most new topics
        // alike (a value still to come), so a topic that waits to be connected is calculated
        // with it, and its cell is calculated again only when its own first value differs.
        ExcelValue lastFirstValue = ExcelValue::Error(xlerrNA);
        std::vector<long> waiting;  // the ids of its topics that wait to be connected
    };
    struct Topic {
        long id = 0;
        ServerSlot* slot = nullptr;
        ExcelValue value;
        std::set<CellAddress> cells;
        bool waiting = false;  // to be connected (the server does not know it yet)
    };
    // A topic as cells name it: the identifier, the server, then the topic strings. Its hash is
    // made once, when the key is made; a lookup reads the caller's strings in place.
    struct TopicKey {
        std::vector<std::wstring> parts;
        std::size_t hash = 0;
    };
    struct TopicKeyView {
        const std::wstring& progId;
        const std::wstring& server;
        const std::vector<std::wstring>& topics;
        std::size_t hash;
    };
    struct TopicKeyHash {
        using is_transparent = void;
        std::size_t operator()(const TopicKey& key) const { return key.hash; }
        std::size_t operator()(const TopicKeyView& key) const { return key.hash; }
    };
    struct TopicKeyEqual {
        using is_transparent = void;
        bool operator()(const TopicKey& a, const TopicKey& b) const { return a.parts == b.parts; }
        bool operator()(const TopicKeyView& a, const TopicKey& b) const;
        bool operator()(const TopicKey& a, const TopicKeyView& b) const { return (*this)(b, a); }
    };
    static std::size_t HashOf(const std::wstring& progId, const std::wstring& server,
                              const std::vector<std::wstring>& topics);

    using TopicMap = std::unordered_map<TopicKey, Topic, TopicKeyHash, TopicKeyEqual>;
    using TopicEntry = TopicMap::value_type;
    using TimePoint = std::chrono::steady_clock::time_point;

    // The running server of the identifier, started when there is none and the last failed start
    // is long enough ago; null when none can be had (now).
    ServerSlot* Server(const std::wstring& progId);
    void SubscribeAgainAt(const CellAddress& cell, TimePoint when);
    // Disconnects the topic when no cell uses it any more.
    void DisconnectIfUnused(TopicEntry& topic);

    RtdServerFactory factory_;
    std::map<std::wstring, std::unique_ptr<ServerSlot>> servers_;  // by identifier; no server: start failed
    std::map<CellAddress, TimePoint> subscribeAgain_;
    std::chrono::milliseconds failedStartPause_{2000};
    TopicMap topics_;
    // The same topics by id (ids are unique across servers), so that a refresh finds each
    // changed topic directly, and cells name their topics by id. The entries of a node-based
    // map stay where they are while others come and go.
    std::unordered_map<long, TopicEntry*> topicsById_;
    // A cell's topics (a few at most), by id.
    using TopicIds = std::vector<long>;
    std::map<CellAddress, TopicIds> cellTopics_;
    std::vector<CellAddress> recalculating_;  // the cells being recalculated, innermost last
    std::map<CellAddress, TopicIds> subscribedNow_;
    long nextTopicId_ = 1;
    bool connectsWait_ = false;

    std::mutex mutex_;
    std::condition_variable updated_;
    bool anyNotified_ = false;
    bool wakeWaiter_ = false;
    std::function<void()> updateWake_;
};

}  // namespace jov::excel
