#pragma once
// CBridgeWorker: the work of one of the bridge's four data workers (day, historic, historic
// intraday, other). Every tick it files the topics the store handed over, asks the engine for the
// values of its topics (grouped by source, symbol and period, one request per group), reads the
// answers back into the topics and queues the changed ones for RefreshData. The worker's thread
// (CBridgeWorkerThread) only calls Tick every 500 ms; everything here runs on that thread.

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "common/client/request_array.h"
#include "common/rtd/rtd_indexes.h"
#include "common/rtd/rtd_workers.h"
#include "rtd-bridge/bridge_engine.h"
#include "rtd-bridge/bridge_shared_state.h"
#include "rtd-bridge/topic_handles.h"

class CGlobalOptionsLite;

class CBridgeWorker {
  public:
    // Requests are split once they hold more than this many item rows.
    static constexpr int kMaxRowsPerRequest = 5000;
    static constexpr int kListA = 0, kListD = 1, kListW = 2, kListM = 3;
    // Every this many passes the day worker asks all its topics again, changed or not (60
    // passes of 500 ms: 30 s).
    static constexpr int kFullDayPassEvery = 60;
    // At most this many day passes follow one another in a tick while quotes keep changing.
    static constexpr int kExtraDayPasses = 4;

    CBridgeWorker(CRTDDataThreadBase& slots, CBridgeSharedState& shared);
    ~CBridgeWorker();
    CBridgeWorker(const CBridgeWorker&) = delete;
    CBridgeWorker& operator=(const CBridgeWorker&) = delete;

    // One tick. True once the worker has been told to stop and has signed off: its thread ends.
    bool Tick();
    // Makes the engine client now (the thread does it on its first tick).
    void EnsureEngine();
    // A tick is running (a message that arrives while it waits on the engine finds it so).
    bool IsBusy() const { return m_bBusy; }
    // Topics connected and not yet filed by a pass.
    int PendingAdditions() { return m_slots.ChangeSet().PendingAdditions().load(); }

    // The pieces of a tick, public for tests.
    void FileTopic(CRTDSourceIndex& index, const CRTDTempAdditionInfo& addition);
    void HolderPass(CRTDSourceIndex& index, std::uint32_t counter);
    // Deletes disconnected topics that nothing will deliver any more, and the entries they leave
    // empty.
    void RemoveDeadTopics(CRTDSourceIndex& index);

    CTopicHandles& Handles() { return m_handles; }
    int RequestsSent() const { return m_nRequests; }
    int Kind() const { return m_slots.GetKind(); }

    // The period letter of a field ('D', 'W', 'M', 'I'), 0 when it has none.
    static wchar_t GetPeriodLetter(const CGlobalOptionsLite* options, int fieldId);
    // Applies one answer row's status to its answer cell and copies the cell into value.
    // 0 final, 1 pending (ask again), 2 skip.
    static int ReadRowStatus(CRequestArray& request, LONG row, VARIANT& value);
    // Compares a new answer with the topic's value and stores it: 1 changed, 2 unchanged,
    // 3 unchanged twice.
    static int UpdateFromAnswer(CTopicAnswerState& entry, CRequestArray& request, LONG row);

  private:
    struct Stamps {
        LONG list[4] = {-1, -1, -1, -1};  // A, D, W, M
        LONG second = -1;
        bool known = false;
    };

    void KindPass();
    // Reads the engine's counters when no thread of the bridge has yet: the data thread reads
    // them on its ticks, and until then a history pass has no counter and asks every topic.
    void FetchCountersIfUnknown();
    // Reads the engine's counters and quote change sequence for a day pass; false when this
    // pass asks every topic (the sequence unknown, or a pass that asks all anyway).
    bool DayPassMayBeShort();
    // Reads the engine's quote change sequence as the pass starts; false when it is unknown.
    bool FetchQuoteSequence();
    // Whether the sequence moved since the last pass began (the counters are read again).
    bool DayQuotesMovedDuringPass();
    // The counter of a live holder's pass: unchanged while no quote and no setting that its
    // answers depend on has changed.
    std::uint32_t DayCounter(int sourceCode) const;
    void DeliveryStep();
    bool CleanUpNeeded();
    void SymbolPass(CRTDSourceIndex& index, CRTDDataBySymbol& symbol, bool onlyAwaiting);
    // Whether the live topics of the index (list A) go to the engine many symbols per request:
    // the day worker's live holders, with an engine that knows such requests (it tells its
    // quote change sequence).
    bool AsksManySymbols(CRTDSourceIndex& index) const;
    static bool FitsManySymbols(CRTDDataBySymbol& symbol);
    // List A of every symbol of the index in requests of many symbols each.
    void ManySymbolsPass(CRTDSourceIndex& index, bool onlyAwaiting);
    void LiveSymbolPass(CRTDSourceIndex& index, CRTDDataBySymbol& symbol, bool onlyAwaiting, LONG code);
    // The change stamps of a symbol's history: the pass counters of its period lists and the
    // database's update count.
    struct HistoryStamps {
        LONG list[4] = {0, 0, 0, 0};  // A, D, W, M
        LONG second = 0;
        // The pass counters of an answer row (D, W, M and A in cells 1 to 4).
        void ReadCounters(const CRequestArray& request, LONG row);
    };
    void HistoricSymbolPass(CRTDSourceIndex& index, CRTDDataBySymbol& symbol, bool onlyAwaiting);
    // Compares the stamps with the symbol's last ones and keeps them: which lists to ask again.
    // False when the pass leaves the symbol alone.
    bool ListsToAsk(CRTDDataBySymbol& symbol, const HistoryStamps& stamps, bool onlyAwaiting,
                    bool (&lists)[4]);
    // Whether the index's history goes to the engine many symbols per request (codes 1008 and
    // 1009): the historic worker's history, unless the engine has shown that it does not know
    // the codes.
    bool AsksManyHistorySymbols(CRTDSourceIndex& index) const;
    static bool FitsManyHistorySymbols(CRTDDataBySymbol& symbol);
    // The stamps of every symbol in one request; false when the engine did not answer them.
    bool ReadManyHistoryStamps(CRTDSourceIndex& index, const std::vector<CRTDDataBySymbol*>& symbols,
                               std::vector<HistoryStamps>& stamps);
    // The history of every symbol of the index: one stamps request, then the lists that changed
    // or wait in requests of many symbols each.
    void ManyHistoricSymbolsPass(CRTDSourceIndex& index, bool onlyAwaiting);
    // Requests one period list of a symbol (codes 1001 and 1003); false when it was left for the
    // next pass.
    bool RequestList(CRTDSourceIndex& index, CRTDDataBySymbol& symbol, int list, bool onlyAwaiting,
                     LONG code);
    void OtherSymbolPass(CRTDSourceIndex& index, CRTDDataBySymbol& symbol);
    void FundamentalsSymbolPass(CRTDSourceIndex& index, CRTDDataBySymbol& symbol);
    void PositionsPass(CRTDSourceIndex& index);

    // Whether a pass asks for the topic: a connected one, and in a pass for the waiting topics
    // only one without a final answer.
    bool NeedsAsking(CTopicInfo& topic, bool onlyAwaiting);
    // Calls add(topic, period, list) for every topic of the symbol's lists marked in `lists` that
    // the pass asks, in list, period and topic order; a pass for the waiting topics looks only at
    // the topics without a final answer.
    template <class Add>
    void ForEachTopicToAsk(CRTDDataBySymbol& symbol, const bool (&lists)[4], bool onlyAwaiting, Add add);
    // Adds the rows of one period entry; false when the request has no room left.
    bool AddPeriodTopics(CRequestArray& request, CRTDDataByPeriod& period, bool onlyAwaiting);
    void AddTopicRow(CRequestArray& request, CTopicInfo& topic, CRTDDataByPeriod& period);
    void AddBatchRow(CRequestArray& request, CTopicInfo& topic, CRTDDataByPeriod& period, int sourceCode);
    bool BuildTopicRequest(CRequestArray& request, CRTDSourceIndex& index, CTopicInfo& topic);
    void SendAndRoute(CRequestArray& request, bool symbolRequest);
    void SetReferences(CRequestArray& request, LONG row, CTopicInfo& topic, CRTDDataByPeriod& period);
    CString SymbolText(const CRTDDataBySymbol& symbol) const;
    int CountTopics(CRTDDataBySymbol& symbol, int list) const;
    // The list and key of the period entry a topic is filed in; false when it is not filed.
    bool PeriodOf(const CTopicInfo& topic, int requestKind, int sourceCode, int& list,
                  std::int64_t& key) const;
    void DeleteTopic(CTopicInfo* topic);
    bool Stopping() const;
    // The engine was found but has not answered yet (it may be starting), and the bridge does
    // not count it as not running: an unanswered request leaves its topics waiting.
    bool EngineMayStillAnswer() const;

    CRTDDataThreadBase& m_slots;
    CBridgeSharedState& m_shared;
    std::unique_ptr<CBridgeEngine> m_engine;
    const wchar_t* m_signOnText;
    bool m_bSignedOn = false;
    int m_nLinkSignedOn = 0;
    bool m_bBusy = false;
    int m_nDayPasses = 0;
    std::uint32_t m_nPassSequence = 0;
    bool m_bPassSequenceKnown = false;
    // The engine answered a stamps request of many symbols without knowing the code.
    bool m_bManyHistoryRefused = false;
    int m_nRequests = 0;
    CTopicHandles m_handles;
    std::map<const CRTDSourceIndex*, std::uint32_t> m_lastCounter;
    std::map<const CRTDDataBySymbol*, Stamps> m_stamps;
    // Records replaced by a later record of the same topic id while a delivery list held them.
    std::vector<CTopicInfo*> m_replaced;
};
