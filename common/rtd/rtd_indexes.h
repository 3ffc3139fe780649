#pragma once
// The three-level index through which a data worker finds its topics (source, symbol, period),
// the pending additions through which the topic store hands new topics to a worker, and the
// change set through which a worker hands changed topics back to RefreshData.
//
// Ownership: a source index owns its symbol entries and its position entry; a symbol entry owns
// its period records; a period record owns its topic records. A pending addition carries a topic
// record that no period record holds yet, so whoever frees the addition also frees that record.

#include <atomic>
#include <cstdint>
#include <vector>

#include "common/rtd/sorted_array_ex.h"
#include "common/rtd/topic_info.h"
#include "platform/com/ole_types.h"
#include "platform/win/critical_section.h"
#include "platform/win/cstring.h"

class CRTDChangeSet;
class CRTDDataBySymbol;
struct CRTDSymbolUse;

// Counters of one level; the workers keep them, DisconnectTopic counts the pending removals.
struct CRTDCounters {
    std::atomic<int> pendingRemovals{0};
    std::atomic<int> topics{0};
};

// One period record: the topics of one symbol that a worker asks for together.
class CRTDDataByPeriod {
  public:
    CRTDDataByPeriod(CRTDDataBySymbol* parent, std::int64_t key) : m_pParent(parent), m_nKey(key) {}
    ~CRTDDataByPeriod();
    CRTDDataByPeriod(const CRTDDataByPeriod&) = delete;
    CRTDDataByPeriod& operator=(const CRTDDataByPeriod&) = delete;

    CRTDDataBySymbol* GetParent() const { return m_pParent; }
    std::int64_t GetKey() const { return m_nKey; }
    CRTDCounters& Counters() { return m_counters; }
    CTopicArray& Topics() { return m_topics; }

  private:
    CRTDDataBySymbol* m_pParent;
    std::int64_t m_nKey;
    CRTDCounters m_counters;
    CTopicArray m_topics;  // owned
};

struct CompareRTDDataByPeriodClass {
    static int Compare(const CRTDDataByPeriod* a, const CRTDDataByPeriod* b) {
        return a->GetKey() < b->GetKey() ? -1 : (a->GetKey() > b->GetKey() ? 1 : 0);
    }
};
using CPeriodArray = CSortedArrayEx<CRTDDataByPeriod, CompareRTDDataByPeriodClass>;

// The counters block of a source index: the parent of its symbol entries.
struct CRTDIndexCounters : CRTDCounters {
    std::atomic<int>* refreshState = nullptr;
    CRTDChangeSet* changeSet = nullptr;
    int sourceKind = 0;
    int sourceCode = 0;
};

// One symbol of an index; its key is the identity of the symbol's use record.
class CRTDDataBySymbol {
  public:
    static constexpr int kPeriodArrays = 4;
    static constexpr int kCachedPositions = 5;

    CRTDDataBySymbol(CRTDIndexCounters* parent, std::uintptr_t key);
    ~CRTDDataBySymbol();
    CRTDDataBySymbol(const CRTDDataBySymbol&) = delete;
    CRTDDataBySymbol& operator=(const CRTDDataBySymbol&) = delete;

    CRTDIndexCounters* GetParent() const { return m_pParent; }
    std::uintptr_t GetKey() const { return m_nKey; }
    void SetKey(std::uintptr_t key) { m_nKey = key; }
    CRTDCounters& Counters() { return m_counters; }
    CPeriodArray& Periods(int index) { return m_periods[index]; }
    CRTDDataByPeriod* SymbolLevel() { return m_pSymbolLevel; }
    int& CachedPosition(int index) { return m_nCached[index]; }
    // Topics of a period list whose request rows run past the ordinary cells (index texts,
    // intraday history): counted by the worker as it files and deletes them, so that a pass
    // knows how a symbol's rows may travel without looking at each topic.
    int& WideTopics(int list) { return m_nWide[list]; }

  private:
    CRTDIndexCounters* m_pParent;
    std::uintptr_t m_nKey;
    CRTDCounters m_counters;
    CPeriodArray m_periods[kPeriodArrays];
    CRTDDataByPeriod* m_pSymbolLevel;
    int m_nCached[kCachedPositions] = {-1, -1, -1, -1, -1};
    int m_nWide[kPeriodArrays] = {};
};

struct CompareRTDDataBySymbolClass {
    static int Compare(const CRTDDataBySymbol* a, const CRTDDataBySymbol* b) {
        return a->GetKey() < b->GetKey() ? -1 : (a->GetKey() > b->GetKey() ? 1 : 0);
    }
};

// Deletes a period record and its topics; a symbol entry with everything beneath it; every
// period record of an array (which is then empty).
void FreeTopicList(CRTDDataByPeriod* period);
void FreePeriodArray(CPeriodArray& periods);
void FreePeriodIndex(CRTDDataBySymbol* entry);

// One topic on its way from the store to a worker. Does not own the symbol-use record.
struct CRTDTempAdditionInfo {
    CRTDSymbolUse* symbolUse = nullptr;
    int requestKind = 0;
    int topicId = 0;
    CTopicInfo* topic = nullptr;
};

// The source kind of a source code: 0 real-time, 1 historic, 3 AAII and FinDynamics, 2 the
// pseudo source of the generic and NOTVALID indexes.
int SourceKindOfCode(int sourceCode);

// One index per (worker, source).
class CRTDSourceIndex : public CSortedArrayEx<CRTDDataBySymbol, CompareRTDDataBySymbolClass> {
  public:
    CRTDSourceIndex(const CString& name, int sourceCode, std::atomic<int>* refreshState,
                    CRTDChangeSet* changeSet);
    ~CRTDSourceIndex();
    CRTDSourceIndex(const CRTDSourceIndex&) = delete;
    CRTDSourceIndex& operator=(const CRTDSourceIndex&) = delete;

    // Frees every entry beneath the index, the topic records of additions still pending, and
    // the additions; the index is empty afterwards.
    void Free();

    // The store's side: queue a new topic (under the pending-list lock).
    void AppendPending(const CRTDTempAdditionInfo& addition);
    // The worker's side: when its list in work is empty, swap in the incoming list; returns the
    // list in work, which the worker goes through without the lock.
    std::vector<CRTDTempAdditionInfo>& TakePending();
    int PendingCount();

    // The symbol entry of a use record, created when absent.
    CRTDDataBySymbol* FindOrAddSymbol(std::uintptr_t key);
    CRTDDataBySymbol* PositionEntry(bool create);

    // Walks the symbol entries as the trace does; writes nothing.
    void TraceSymbols() const;

    const CString& GetName() const { return m_strName; }
    int GetSourceCode() const { return m_counters.sourceCode; }
    int GetSourceKind() const { return m_counters.sourceKind; }
    CRTDIndexCounters& Counters() { return m_counters; }

  private:
    CRTDDataBySymbol* m_pPositionEntry = nullptr;
    CRTDIndexCounters m_counters;
    CString m_strName;
    CCriticalSection m_pendingLock;
    std::vector<CRTDTempAdditionInfo> m_incoming;
    std::vector<CRTDTempAdditionInfo> m_inWork;
    CRTDDataBySymbol* m_pScratch;
    int m_nLastHit = -1;
};

// One worker's lists of changed topics: it fills one while RefreshData delivers the other.
class CRTDChangeSet {
  public:
    CRTDChangeSet();
    CRTDChangeSet(const CRTDChangeSet&) = delete;
    CRTDChangeSet& operator=(const CRTDChangeSet&) = delete;

    // Writes one column per topic of the delivery list (topic id in row 0, value in row 1) from
    // *nextColumn on, skipping topics without a value, and clears each written or skipped
    // topic's queued mark. The array's last column stays empty: topics that find no column left
    // stay in the list, marked, for the next delivery. Once the delivery list is empty, the list
    // being filled is handed over for the next delivery. An empty delivery list returns without
    // taking the lock.
    void Deliver(int* nextColumn, SAFEARRAY* array);

    // The worker's side (under the change-set lock): queue a changed topic in the list being
    // filled, once; then hand the filled list over for delivery when the delivery list is empty.
    void Queue(CTopicInfo* topic);
    void HandOver();
    int DeliveryCount();
    // Takes a topic out of both lists (under the lock), before its worker deletes it.
    void Forget(CTopicInfo* topic);

    std::atomic<int>& RefreshState() { return m_nRefreshState; }
    std::atomic<int>& FullPassCount() { return m_nFullPassCount; }
    std::atomic<int>& WorkerCount() { return m_nWorkerCount; }
    std::atomic<int>& PendingRemovals() { return m_nPendingRemovals; }
    std::atomic<int>& PendingAdditions() { return m_nPendingAdditions; }
    std::atomic<long long>& DeliveredTotal() { return m_nDeliveredTotal; }
    std::atomic<int>& LastDeliveryCount() { return m_nLastDelivery; }

  private:
    struct ChangeList {
        int number;
        std::vector<CTopicInfo*> topics;
    };
    // HandOver under the lock.
    void HandOverLocked();
    CCriticalSection m_lock;
    ChangeList m_lists[2];  // [0] being filled, [1] being delivered
    std::atomic<int> m_nDeliveryCount{0};
    std::atomic<int> m_nRefreshState{0};
    std::atomic<long long> m_nDeliveredTotal{0};
    std::atomic<int> m_nLastDelivery{0};
    std::atomic<int> m_nWorkerCount{0};
    std::atomic<int> m_nFullPassCount{0};
    std::atomic<int> m_nPendingRemovals{0};
    std::atomic<int> m_nPendingAdditions{0};
};
