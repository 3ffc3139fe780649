/*
 * Keeps the connected topics of a source in order and passes changed ones on for delivery. A
 * source index is a sorted array of symbol entries, which own period records, which in turn own
 * their topics. New topics wait in a pair of lists until the worker takes them. A change set also
 * has two lists under one lock: Queue fills the first, HandOver swaps them once the second is
 * empty, and Deliver writes the second into the caller's array.
 */
#include "common/rtd/rtd_indexes.h"

#include <utility>

#include "common/rtd/rtd_client_context.h"
#include "platform/com/safe_array.h"
#include "platform/com/variant.h"

namespace {

// Holds the lock until the scope ends, also on an early return such as the one in Queue. A copy
// would unlock a second time, so copying is ruled out.
class Locked {
  public:
    explicit Locked(CCriticalSection& lock) : lock_(lock) { lock_.Lock(); }
    ~Locked() { lock_.Unlock(); }
    Locked(const Locked&) = delete;
    Locked& operator=(const Locked&) = delete;

  private:
    CCriticalSection& lock_;
};

}  // namespace

CRTDDataByPeriod::~CRTDDataByPeriod() {
    for (CTopicInfo* topic : m_topics) delete topic;
}

CRTDDataBySymbol::CRTDDataBySymbol(CRTDIndexCounters* parent, std::uintptr_t key)
    : m_pParent(parent), m_nKey(key), m_pSymbolLevel(new CRTDDataByPeriod(this, 0)) {}

CRTDDataBySymbol::~CRTDDataBySymbol() {
    FreeTopicList(m_pSymbolLevel);
    for (CPeriodArray& periods : m_periods) FreePeriodArray(periods);
}

void FreeTopicList(CRTDDataByPeriod* period) {
    delete period;  // deletes its topic records through their virtual destructors
}

// Empties the array after freeing the records, so a second call finds nothing to delete.
void FreePeriodArray(CPeriodArray& periods) {
    for (CRTDDataByPeriod* period : periods) FreeTopicList(period);
    periods.RemoveAll();
}

void FreePeriodIndex(CRTDDataBySymbol* entry) { delete entry; }

// A code outside the listed ranges gets 0: 1013 and 1015 give 1, but 1014 gives 0.
int SourceKindOfCode(int code) {
    if (code >= 0 && code <= 22) return 0;
    if ((code >= 1000 && code <= 1013) || (code >= 1015 && code <= 1037)) return 1;
    if (code >= 2000 && code <= 2005) return 3;
    if (code == 3000) return 2;
    return 0;
}

CRTDSourceIndex::CRTDSourceIndex(const CString& name, int sourceCode, std::atomic<int>* refreshState,
                                 CRTDChangeSet* changeSet)
    : m_strName(name), m_pScratch(new CRTDDataBySymbol(nullptr, 0)) {
    m_counters.refreshState = refreshState;
    m_counters.changeSet = changeSet;
    m_counters.sourceCode = sourceCode;
    m_counters.sourceKind = SourceKindOfCode(sourceCode);
}

CRTDSourceIndex::~CRTDSourceIndex() { Free(); }

// Can run more than once, as the destructor calls it again: freed pointers are set to null and the
// arrays are emptied.
void CRTDSourceIndex::Free() {
    FreePeriodIndex(m_pScratch);
    m_pScratch = nullptr;
    for (CRTDDataBySymbol* entry : *this) FreePeriodIndex(entry);
    RemoveAll();
    FreePeriodIndex(m_pPositionEntry);
    m_pPositionEntry = nullptr;
    {
        Locked lock(m_pendingLock);
        // A waiting addition's record sits in no period record yet: it goes with the addition.
        for (auto* list : {&m_incoming, &m_inWork}) {
            for (CRTDTempAdditionInfo& addition : *list) delete addition.topic;
            // Swapping with an empty temporary also gives the memory back, which clear() need not
            // do.
            std::vector<CRTDTempAdditionInfo>().swap(*list);
        }
    }
    m_strName.Empty();
    m_nLastHit = -1;
}

void CRTDSourceIndex::AppendPending(const CRTDTempAdditionInfo& addition) {
    Locked lock(m_pendingLock);
    m_incoming.push_back(addition);
}

// The reference is used after the lock is released. That works because AppendPending writes only
// to m_incoming, and the lists are swapped only when m_inWork is empty. The caller must empty the
// batch when done, or the next call returns it again.
std::vector<CRTDTempAdditionInfo>& CRTDSourceIndex::TakePending() {
    Locked lock(m_pendingLock);
    if (m_inWork.empty()) std::swap(m_inWork, m_incoming);
    return m_inWork;
}

int CRTDSourceIndex::PendingCount() {
    Locked lock(m_pendingLock);
    return static_cast<int>(m_incoming.size() + m_inWork.size());
}

// Tries the position of the last hit first, since runs of calls for one symbol then need no
// search. Otherwise the scratch entry carries the key, because Find compares whole entries. An
// insertion moves later entries along, so the remembered position is checked by bounds and key
// before use.
CRTDDataBySymbol* CRTDSourceIndex::FindOrAddSymbol(std::uintptr_t key) {
    if (m_nLastHit >= 0 && m_nLastHit < GetSize() && GetAt(m_nLastHit)->GetKey() == key)
        return GetAt(m_nLastHit);
    if (!m_pScratch) m_pScratch = new CRTDDataBySymbol(nullptr, 0);
    m_pScratch->SetKey(key);
    int position = Find(m_pScratch);
    if (position < 0) position = OrderedInsert(new CRTDDataBySymbol(&m_counters, key));
    m_nLastHit = position;
    return GetAt(position);
}

CRTDDataBySymbol* CRTDSourceIndex::PositionEntry(bool create) {
    // Kept outside the sorted array, so FindOrAddSymbol does not return it and Free has to delete
    // it separately.
    if (!m_pPositionEntry && create) m_pPositionEntry = new CRTDDataBySymbol(&m_counters, 0);
    return m_pPositionEntry;
}

void CRTDSourceIndex::TraceSymbols() const {
    for (CRTDDataBySymbol* entry : *this) {
        CString line;
        // The key is the address of the symbol's use record, so the client context must still
        // exist when this runs.
        const auto* use = reinterpret_cast<const CRTDSymbolUse*>(entry->GetKey());
        line.Format(L"Debug Trace Symbol : %s\n", use ? use->symbol.GetString() : L"");
        int periods = 0;
        for (int i = 0; i < CRTDDataBySymbol::kPeriodArrays; ++i) periods += entry->Periods(i).GetSize();
        (void)periods;  // the trace only walks; nothing is written
    }
}

// The numbers 1 and 2 move with their lists when these are swapped. A topic's mark therefore keeps
// naming the list that holds it, whichever place that list has.
CRTDChangeSet::CRTDChangeSet() : m_lists{{1, {}}, {2, {}}} {}

// A topic stands at most once in each list, but may be in both: while it waits for delivery, a new
// change can queue it again in the filling list.
void CRTDChangeSet::Queue(CTopicInfo* topic) {
    Locked lock(m_lock);
    ChangeList& filling = m_lists[0];
    BYTE& mark = topic->QueuedMark(filling.number);
    if (mark) return;
    mark = 1;
    filling.topics.push_back(topic);
}

void CRTDChangeSet::HandOver() {
    Locked lock(m_lock);
    HandOverLocked();
}

// The caller must hold m_lock. While the delivery list still has topics nothing is swapped, and
// new changes go on gathering in the filling list.
void CRTDChangeSet::HandOverLocked() {
    if (m_lists[1].topics.empty() && !m_lists[0].topics.empty()) std::swap(m_lists[0], m_lists[1]);
    m_nDeliveryCount.store(static_cast<int>(m_lists[1].topics.size()), std::memory_order_release);
}

// The lists hold plain pointers, so a topic has to be taken out here before it is deleted;
// otherwise Deliver would read freed memory.
void CRTDChangeSet::Forget(CTopicInfo* topic) {
    Locked lock(m_lock);
    for (ChangeList& list : m_lists) {
        if (!topic->QueuedMark(list.number)) continue;
        std::erase(list.topics, topic);
        topic->QueuedMark(list.number) = 0;
    }
    m_nDeliveryCount.store(static_cast<int>(m_lists[1].topics.size()), std::memory_order_release);
}

int CRTDChangeSet::DeliveryCount() { return m_nDeliveryCount.load(std::memory_order_acquire); }

void CRTDChangeSet::Deliver(int* nextColumn, SAFEARRAY* array) {
    // Leaves without taking the lock when nothing waits; a list handed over just after this check
    // goes out with the next call.
    if (m_nDeliveryCount.load(std::memory_order_acquire) == 0) return;
    // RefreshData sizes its array by the delivery counts it read before this call; a list the
    // worker handed over since then may not fit. What does not fit stays for the next delivery.
    LONG lastColumn = -1;
    // Without a usable array the bound is -1, so the loop stops at the first topic that has a
    // value and leaves it queued.
    if (!array || SafeArrayGetUBound(array, 2, &lastColumn) != S_OK) lastColumn = -1;
    Locked lock(m_lock);
    ChangeList& delivery = m_lists[1];
    std::size_t taken = 0;
    // With an upper bound of 5 and *nextColumn at 0, ten topics with values fill columns 0 to 4
    // and five stay queued. Topics without a value are taken off the list but use no column.
    for (; taken < delivery.topics.size(); ++taken) {
        CTopicInfo* topic = delivery.topics[taken];
        if (topic->GetAnswerStatus() != CTopicInfo::kAnswerNoValue) {
            // The last column of the array stays empty.
            if (*nextColumn >= lastColumn) break;
            VARIANT id;
            VariantInit(&id);
            id.vt = VT_I4;
            id.lVal = topic->GetTopicId();
            VARIANT value;
            topic->GetValue(&value, false);
            // The first index is the row, 0 for the topic id and 1 for its value; the second is
            // the column, which runs on from where the caller's count stands.
            LONG indices[2] = {0, *nextColumn};
            SafeArrayPutElement(array, indices, &id);
            indices[0] = 1;
            SafeArrayPutElement(array, indices, &value);
            VariantClear(&value);
            ++*nextColumn;
        }
        // From here on a new change can queue the topic in this list again. Topics left behind by
        // the break keep their marks, as they are still listed.
        topic->QueuedMark(delivery.number) = 0;
    }
    m_nLastDelivery.store(static_cast<int>(taken));
    m_nDeliveredTotal.fetch_add(static_cast<long long>(taken));
    delivery.topics.erase(delivery.topics.begin(),
                          delivery.topics.begin() + static_cast<std::ptrdiff_t>(taken));
    // What the worker queued while this list waited is handed over as soon as the list is empty,
    // for the next RefreshData, rather than at the worker's next pass: a worker with nothing left
    // to ask has no pass before its timer.
    HandOverLocked();
}
