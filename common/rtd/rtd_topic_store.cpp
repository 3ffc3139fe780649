/*
 * Turns the topic strings of a connect call into a record, routes it to the worker index that can
 * answer it, and gathers the workers' values into the array handed back on a refresh. A connect
 * call either runs a command, files a status topic that the store answers itself, or queues a new
 * record as a pending addition and enters it in the topic table. That table only borrows its
 * records: disconnecting marks and counts a record, and the worker side frees it, while status
 * records belong to the store. The store lock guards both tables and the shared search key, and it
 * is taken before the refresh lock wherever both are held. A refresh then sends the silence text,
 * a full delivery or just the changed topics, depending on the flags and the smallest refresh
 * state.
 */
#include "common/rtd/rtd_topic_store.h"

#include <algorithm>
#include <cstdlib>
#include <cwchar>

#include "common/catalogue/field_ids.h"
#include "common/catalogue/request_kind.h"
#include "common/client/engine_ids.h"
#include "common/client/request_array.h"
#include "common/settings/global_options_lite.h"
#include "common/settings/source_ids.h"
#include "platform/com/bstr.h"
#include "platform/com/safe_array.h"
#include "platform/com/variant.h"
#include "platform/win/tick_count.h"

namespace {

constexpr const wchar_t* kBlanks = L" \t\r\n";

// Holds a critical section for the length of a scope, so that the early returns of ConnectTopic
// and DisconnectTopic release it too. It cannot be copied, since a second destructor would unlock
// the same section again.
class Locked {
  public:
    explicit Locked(CCriticalSection& lock) : lock_(lock) { lock_.Lock(); }
    ~Locked() { lock_.Unlock(); }
    Locked(const Locked&) = delete;
    Locked& operator=(const Locked&) = delete;

  private:
    CCriticalSection& lock_;
};

// Brings names to one spelling before they are looked up or compared: " aapl\t" becomes "AAPL".
// The text is taken by value, so the caller's string stays as it was.
CString Cleaned(CString text) {
    text.Trim(kBlanks);
    text.MakeUpper();
    return text;
}

CString CutText(const CString& text) {
    return text.GetLength() > CRTDTopicStore::kTextLimit ? text.Left(CRTDTopicStore::kTextLimit) : text;
}

// A decimal number at the start of the text, as the C runtime reads it; 0 when there is none.
int ReadNumber(const CString& text) { return static_cast<int>(std::wcstol(text.GetString(), nullptr, 10)); }

// The topic strings of a ConnectData, read as text one element at a time. An array of BSTR, or
// of VARIANTs holding BSTRs (what Excel and jovsheet send), is read in place, without copying
// each element out of the array first; other elements are converted to text.
class TopicStrings {
  public:
    explicit TopicStrings(SAFEARRAY* strings) : strings_(strings) {
        // A null array or one with more than one dimension leaves the count at 0 and the data
        // pointer null, so the parser sees a topic without strings and nothing is unlocked later.
        if (!strings || SafeArrayGetDim(strings) != 1) return;
        // Starts below the default lower bound, so bounds that cannot be read give -1 - 0 + 1 = 0
        // elements.
        LONG upper = -1;
        SafeArrayGetLBound(strings, 1, &lower_);
        SafeArrayGetUBound(strings, 1, &upper);
        SafeArrayGetVartype(strings, &type_);
        // The upper bound is inclusive: bounds 0 to 8 give 9 strings. The clamp keeps later
        // indexes inside the parser's fixed array of kMaxTopicStrings elements, however many
        // strings the caller sends.
        count_ = std::clamp(static_cast<int>(upper - lower_ + 1), 0, CRTDTopicStore::kMaxTopicStrings);
        // Access locks the array until the destructor releases it, so the array must outlive this
        // object. When access fails the pointer stays null, which sends Read to the
        // element-by-element path and keeps the destructor from releasing a lock that was not
        // taken.
        if ((type_ == VT_BSTR || type_ == VT_VARIANT) && count_ > 0 &&
            SafeArrayAccessData(strings, &data_) != S_OK)
            data_ = nullptr;
    }
    ~TopicStrings() {
        if (data_) SafeArrayUnaccessData(strings_);
    }
    TopicStrings(const TopicStrings&) = delete;
    TopicStrings& operator=(const TopicStrings&) = delete;

    int Count() const { return count_; }

    // Element i (below Count) as text, cut to the topic store's text limit.
    CString Read(int i) const {
        // The data pointer addresses the first element whatever the lower bound is, so i is used
        // as it stands here, while the copying path below needs lower_ + i.
        if (data_ && type_ == VT_BSTR) return CutText(CString(static_cast<BSTR*>(data_)[i]));
        if (data_) {
            const VARIANT& element = static_cast<VARIANT*>(data_)[i];
            if (element.vt == VT_BSTR) return CutText(CString(element.bstrVal));
            return CutText(Converted(element));
        }
        return CutText(ReadCopied(lower_ + i));
    }

  private:
    // Converts into a separate variant, so the caller's element is not changed. A value that
    // cannot be turned into text gives an empty string; the temporary is cleared on both outcomes
    // because VariantInit has made it valid beforehand.
    static CString Converted(const VARIANT& element) {
        CString result;
        VARIANT text;
        VariantInit(&text);
        if (VariantChangeType(&text, &element, 0, VT_BSTR) == S_OK && text.bstrVal)
            result = CString(text.bstrVal);
        VariantClear(&text);
        return result;
    }

    // An array whose data could not be reached in place.
    CString ReadCopied(LONG index) const {
        if (type_ == VT_BSTR) {
            // SafeArrayGetElement hands out a copy of the string that belongs to the caller, hence
            // the SysFreeString once the text has been taken over. A failed read or a null string
            // counts as empty text.
            BSTR text = nullptr;
            if (SafeArrayGetElement(strings_, &index, &text) != S_OK || !text) return CString();
            CString result(text);
            SysFreeString(text);
            return result;
        }
        VARIANT element;
        VariantInit(&element);
        if (SafeArrayGetElement(strings_, &index, &element) != S_OK) return CString();
        CString result = Converted(element);
        VariantClear(&element);
        return result;
    }

    SAFEARRAY* strings_;
    LONG lower_ = 0;
    VARTYPE type_ = VT_EMPTY;
    int count_ = 0;
    void* data_ = nullptr;
};

bool IsOneOf(int value, std::initializer_list<int> values) {
    return std::find(values.begin(), values.end(), value) != values.end();
}

// Tells which history fields SelectIndex sends to the historic worker even when P0 is 0. Fields
// outside this set get there only with a nonzero P0, unless an earlier test has routed them
// already.
bool InHistorySet(int id) {
    if (IsOneOf(id, {10024, 10025, 10073, 10074, 10130, 10153, 10154, 20024, 20025, 20073, 20074, 20116,
                     30024, 30025, 30073, 30074, 30116, 70213, 70214}))
        return true;
    if ((id >= 10116 && id <= 10123) || (id >= 10126 && id <= 10128) || (id >= 10132 && id <= 10140) ||
        (id >= 10145 && id <= 10151))
        return true;
    // This range is decided here for good: 70828 is in the set, while 70829 and 70836 to 70838 are
    // not. The ranges tested below all start above 100000, so returning early skips nothing.
    if (id >= 70700 && id <= 70904) return id != 70829 && !(id >= 70836 && id <= 70838);
    return (id >= 100002 && id <= 100060) || (id >= 100500 && id <= 100557) ||
           (id >= 200002 && id <= 200060) || (id >= 200500 && id <= 200557);
}

// Writes one topic as a column, the id in row 0 and the value in row 1. SafeArrayPutElement stores
// copies, so the caller still owns both variants and must clear a value that holds a string.
void PutColumn(SAFEARRAY* array, int column, VARIANT& id, VARIANT& value) {
    LONG indices[2] = {0, column};
    SafeArrayPutElement(array, indices, &id);
    indices[0] = 1;
    SafeArrayPutElement(array, indices, &value);
}

}  // namespace

// Reads element 0 first because the field id decides how many further strings are read and what
// they mean. With no strings at all the id is 0, last becomes -1, and the remaining fields are
// filled from empty elements or left at their defaults.
CRTDTopicRequest CRTDTopicRequest::Parse(SAFEARRAY* strings) {
    CRTDTopicRequest request;
    CString element[CRTDTopicStore::kMaxTopicStrings];
    const TopicStrings topic(strings);
    const int count = topic.Count();
    if (count > 0) element[0] = topic.Read(0);
    request.fieldId = ReadNumber(element[0]);
    request.requestKind = GetRequestKind(request.fieldId);
    const int kind = request.requestKind;
    const int id = request.fieldId;
    // How far the strings are read: nine elements, more for the formulas that carry texts.
    int last = 8;
    if (IsIndexTextField(id))
        last = 9;
    else if (IsFinDynamicsField(id))
        last = 12;
    else if (kind == kRequestKindIntradayHistory)
        last = 13;
    // Cuts the wanted range to what was sent: a FinDynamics topic with 10 strings gets last = 9,
    // so only the first of its four texts is read. The tests against last below rely on this
    // limit.
    last = std::min(last, count - 1);
    // The elements past the last one read stay empty: no field of the request comes from them.
    for (int i = 1; i <= last; ++i) element[i] = topic.Read(i);
    // The status field lies in the account formulas' range, but jovTrace sends its topic as the
    // quote formulas send theirs, the type as the first number: it is read as the other kinds.
    const bool accountLayout = kind == 8 && id != CRTDTopicStore::kStatusField;

    // In this layout element 1 is the account and element 3 the kind symbol, so there is no quote
    // symbol to read. The fixed symbol makes these topics share one use record under that name.
    if (accountLayout) {
        request.account = element[1];
        request.kindSymbol = element[3];
        request.symbol = L"^^^";
    } else {
        request.symbol = element[1];
    }
    request.source = element[2];
    // P0 to P5 from elements 3 to 8; a position topic has no P0 and its P1 to P5 in 4 to 8.
    for (int i = accountLayout ? 1 : 0; i < CTopicInfo::kParamCount; ++i)
        if (3 + i <= last) request.params[i] = ReadNumber(element[3 + i]);
    if (kind == 7) {
        for (int i = 0; i < CTopicInfoHIntra::kIntradayCount; ++i)
            if (9 + i <= last) request.intraday[i] = ReadNumber(element[9 + i]);
        // The flag needs the element to be present as well as zero. A topic that stops at element
        // 8 leaves it false, and SelectIndex then keeps the topic with the intraday worker.
        request.intradayFlag = 9 <= last && request.intraday[0] == 0;
    } else if (!accountLayout) {
        // Texts come from elements 9 to 12, so an index text field fills just the first,
        // FinDynamics fields can fill all four, and kinds read only up to element 8 fill none.
        for (int i = 0; i < 4; ++i)
            if (9 + i <= last) request.texts[i] = Cleaned(element[9 + i]);
    }
    request.symbol = Cleaned(request.symbol);
    request.account = Cleaned(request.account);
    request.kindSymbol = Cleaned(request.kindSymbol);
    request.source = Cleaned(request.source);
    return request;
}

CRTDTopicStore::CRTDTopicStore(CRTDClientContext* context, CGlobalOptionsLite* options)
    : m_pContext(context), m_pOptions(options) {}

// Stopping, waiting, clearing and destroying must stay in this order. All workers are asked to
// stop before the first wait, so they wind down side by side, though each wait has its own time
// limit and the limits can add up.
CRTDTopicStore::~CRTDTopicStore() {
    // The workers stop before the indexes they read are freed.
    CRTDDataThreadBase* workers[4] = {m_pDay.get(), m_pHistoric.get(), m_pIntraday.get(), m_pOther.get()};
    for (CRTDDataThreadBase* worker : workers)
        if (worker) worker->RequestStop();
    auto waitFor = [](auto& worker) {
        if (!worker) return;
        unsigned waited = 0;
        while (!worker->HasEnded() && waited < kWorkerStopWaitMs) {
            Sleep(kWorkerStopPollMs);
            waited += kWorkerStopPollMs;
        }
        // A worker whose thread did not end in time is left alive, indexes and all, rather than
        // freed under it.
        if (!worker->HasEnded()) (void)worker.release();
    };
    waitFor(m_pDay);
    waitFor(m_pHistoric);
    waitFor(m_pIntraday);
    waitFor(m_pOther);
    // Runs while the unique pointers still hold the stopped workers, because it frees the indexes
    // through them. A worker released above is null by now and is passed over, so the indexes its
    // thread may still read are left alone.
    Clear();
    m_pDay.reset();
    m_pHistoric.reset();
    m_pIntraday.reset();
    m_pOther.reset();
    delete m_pRequest;
    m_topics.FreeStorage();
    m_statusTopics.FreeStorage();
}

// Takes ownership of the workers and caches a raw pointer to the change set of each. The cached
// order is day, historic, intraday, other, which differs from the parameter order and is the order
// in which CollectChanges delivers. A missing worker leaves a null slot, which is why the loops
// over the change sets test for null.
void CRTDTopicStore::SetWorkers(std::unique_ptr<CRTDDataThreadDay> day,
                                std::unique_ptr<CRTDDataThreadHistoric> historic,
                                std::unique_ptr<CRTDDataThreadOther> other,
                                std::unique_ptr<CRTDDataThreadHistoricIntraDay> intraday) {
    m_pDay = std::move(day);
    m_pHistoric = std::move(historic);
    m_pOther = std::move(other);
    m_pIntraday = std::move(intraday);
    CRTDDataThreadBase* inOrder[4] = {m_pDay.get(), m_pHistoric.get(), m_pIntraday.get(), m_pOther.get()};
    for (int i = 0; i < 4; ++i) {
        m_changeSets[i] = inOrder[i] ? &inOrder[i]->ChangeSet() : nullptr;
        if (inOrder[i]) inOrder[i]->SetRefreshState(&m_nRefreshState);
    }
}

// Takes ownership: the array held before is deleted here, and the last one by the destructor.
void CRTDTopicStore::SetRequestArray(CRequestArray* request) {
    delete m_pRequest;
    m_pRequest = request;
}

int CRTDTopicStore::TopicCount() {
    Locked lock(m_storeLock);
    return m_topics.GetSize();
}

// Takes no store lock, so the answer may be out of date by the time the caller acts on it.
// CollectChanges counts again for itself.
bool CRTDTopicStore::HasDeliveries() const {
    for (CRTDChangeSet* changes : m_changeSets)
        if (changes && changes->DeliveryCount() > 0) return true;
    return false;
}

int CRTDTopicStore::StatusTopicCount() {
    Locked lock(m_storeLock);
    return m_statusTopics.GetSize();
}

// Looks the id up through the shared scratch record, which serves as the search key. Since the key
// is a member, setting it and searching must happen under one hold of the store lock.
CTopicInfo* CRTDTopicStore::FindTopic(int topicId) {
    Locked lock(m_storeLock);
    m_scratch.SetTopicId(topicId);
    const int at = m_topics.Find(&m_scratch);
    return at < 0 ? nullptr : m_topics[at];
}

void CRTDTopicStore::ConnectTopic(int topicId, SAFEARRAY* strings, VARIANT_BOOL* getNewValues,
                                  VARIANT* value) {
    const CRTDTopicRequest request = CRTDTopicRequest::Parse(strings);
    Locked lock(m_storeLock);
    // Commands are handled before the pending value is written, so a command leaves the caller's
    // value alone unless it sets one itself, as the pause command does. It creates no record, and
    // a later disconnect of its id finds nothing to remove.
    if (request.fieldId == kCommandField) {
        RunCommand(request, value);
        return;
    }
    // Asks Excel to show the value returned here instead of one saved with the workbook. The
    // pending value then stays in the cell until a refresh delivers another.
    if (getNewValues) *getNewValues = VARIANT_TRUE;
    if (value) {
        VariantClear(value);
        value->vt = VT_R8;
        value->dblVal = kPendingValue;
    }
    if (request.fieldId == kStatusField) {
        ConnectStatusTopic(topicId, request);
        return;
    }
    if (request.fieldId == kIgnoredField) return;

    CRTDTopicRequest filed = request;
    int sourceCode;
    // Only a topic whose P0 is 0 can be swapped for its quote twin. The swap changes the field id
    // and request kind of the copy, so the source code, the index and the record below all follow
    // the twin and not the field that was asked for.
    const int twin = filed.params[0] == 0 ? QuoteTwinOf(filed.fieldId) : 0;
    if (twin) {
        filed.fieldId = twin;
        filed.requestKind = GetRequestKind(twin);
        sourceCode = GetSourceIdForRequestKind(filed.source, filed.requestKind, filed.params[1]);
        // The twin's source codes 13 and 14 become 22 and 11 before routing, so SelectIndex and
        // CreateRecord both work with the replaced code.
        if (sourceCode == 13)
            sourceCode = 22;
        else if (sourceCode == 14)
            sourceCode = 11;
    } else {
        sourceCode = GetSourceIdForRequestKind(filed.source, filed.requestKind, filed.params[1]);
    }
    CRTDSourceIndex* index = SelectIndex(filed.symbol, filed.source, sourceCode, filed.requestKind,
                                         filed.fieldId, filed.params[0], filed.intradayFlag);
    if (!index) return;  // no route: the topic keeps the pending value

    CTopicInfo* record = CreateRecord(topicId, filed, sourceCode);
    CRTDSymbolUse* use = m_pContext ? m_pContext->FindOrAddSymbol(filed.symbol) : nullptr;
    // The use is counted before the addition is queued, because from then on the worker may pick
    // the record up at any moment. The addition does not own the use record.
    if (use) ++use->useCount;
    index->AppendPending({use, filed.requestKind, topicId, record});
    if (CRTDChangeSet* changes = index->Counters().changeSet) changes->PendingAdditions().fetch_add(1);

    // Excel does not reuse a connected topic id; should it, the record it replaces is
    // disconnected so that its worker lets go of it.
    CTopicInfo* displaced = nullptr;
    // The insert reports the record that had the same id. That record is still held on the worker
    // side, so it is marked and counted for removal and not deleted here.
    m_topics.OrderedInsert(record, &displaced);
    if (displaced && displaced != record) CountPendingRemoval(displaced->MarkDisconnected());
}

void CRTDTopicStore::ConnectStatusTopic(int topicId, const CRTDTopicRequest& request) {
    CTopicInfo* record = new CTopicInfo(topicId, kStatusField, request.params);
    CTopicInfo* displaced = nullptr;
    m_statusTopics.OrderedInsert(record, &displaced);
    // Status records are held by no worker, so a replaced one can be deleted at once; without a
    // duplicate the pointer is null and nothing happens.
    delete displaced;
}

// Chooses the record class by request kind first, then the parameter layout by field id. The
// caller has already applied the quote twin, so the id and kind seen here are the ones the topic
// is filed under.
CTopicInfo* CRTDTopicStore::CreateRecord(int topicId, const CRTDTopicRequest& request, int sourceCode) {
    const int id = request.fieldId;
    const int* p = request.params;
    switch (request.requestKind) {
        case 3:
            return new CTopicInfoAAII(topicId, id, request.params, request.source);
        case 6:
            return new CTopicInfoFinDynamics(topicId, id, request.source, request.texts[0], request.texts[1],
                                             request.texts[2], request.texts[3]);
        case 7:
            return new CTopicInfoHIntra(topicId, id, request.params, request.intraday);
        case 8: {
            const int all[CTopicInfo::kParamCount] = {p[1], p[1], p[1], p[1], p[1], p[1]};
            return new CTopicInfoAccountPosition(topicId, id, all, request.account, request.kindSymbol);
        }
        default:
            break;
    }
    const int kind = request.requestKind;
    if (kind == kRequestKindHistory && IsIndexTextField(id)) {
        // Slot 0 is fixed at 0, P0 to P2 move up by one and P3 is dropped: parameters 1, 2, 3, 4,
        // 5, 6 become 0, 1, 2, 3, 5, 6. The same layout is used for the plain records just below.
        const int params[CTopicInfo::kParamCount] = {0, p[0], p[1], p[2], p[4], p[5]};
        return new CTopicInfoAAII(topicId, id, params, request.texts[0]);
    }
    if (kind == 0 && (id == 10140 || (id >= 10145 && id <= 10151))) {
        const int params[CTopicInfo::kParamCount] = {0, p[0], p[1], p[2], p[4], p[5]};
        return new CTopicInfo(topicId, id, params);
    }
    if (kind == 0 && IsOneOf(id, {10023, 20023, 30023, 60012, 60109})) {
        // The source code takes the place of P0 in slot 0, with 1000 stored as -1. For source 1002
        // and parameters 0, 5, 0, 0, 0, 0 the record holds 1002, 5, 0, 0, 0, 0.
        const int params[CTopicInfo::kParamCount] = {
            sourceCode == 1000 ? -1 : sourceCode, p[1], p[2], p[3], p[4], p[5]};
        return new CTopicInfo(topicId, id, params);
    }
    if ((kind == 0 && IsOneOf(id, {10075, 20075, 30075})) || (kind == 1 && (id == 221 || id == 222))) {
        const int params[CTopicInfo::kParamCount] = {sourceCode, p[1], p[2], p[3], p[4], p[5]};
        return new CTopicInfo(topicId, id, params);
    }
    return new CTopicInfo(topicId, id, request.params);
}

// P0 carries the connection number, P1 the command and P2 its argument. The range test relies on
// the start command having the lowest number and the frequency command the highest; a number
// outside that range changes nothing, not even the stored connection.
void CRTDTopicStore::RunCommand(const CRTDTopicRequest& request, VARIANT* value) {
    const int connection = request.params[0];
    const int command = request.params[1];
    const int argument = request.params[2];
    if (command < kCommandStart || command > kCommandFrequency) return;
    m_nConnection.store(connection);
    // The start command is left out here because it sets the context's number itself, and only
    // once the engine is known to be connected.
    if (command != kCommandStart && m_pContext && m_pContext->connectionNumber != connection)
        m_pContext->connectionNumber = connection;
    switch (command) {
        case kCommandStart: {
            CRTDEngineLink* engine = m_pContext ? m_pContext->appEngine : nullptr;
            if (!engine || !engine->IsConnected()) break;
            m_pContext->connectionNumber = connection;
            if (m_pOptions) m_pOptions->SetLongValue(jov::options::ids::kXlUpdateFrequency, argument);
            CString text2 = L"exe";
            double number = connection;
            engine->PassMessage(2000, m_pContext->clientName, text2, number);
            engine->SetConnectionNumber(static_cast<int>(number));
            break;
        }
        case kCommandRefreshAll:
            m_bResetRequested.store(true);
            break;
        case kCommandPause: {
            // The command toggles, and the caller sees the new state: 2 when updates are now
            // paused, 1 when they run again. ConnectTopic holds the store lock around this read
            // and write, so two commands cannot both act on the same old state.
            const bool paused = !m_bPaused.load();
            m_bPaused.store(paused);
            if (value) {
                VariantClear(value);
                value->vt = VT_R8;
                value->dblVal = paused ? 2.0 : 1.0;
            }
            break;
        }
        case kCommandFrequency:
            if (m_pOptions) m_pOptions->SetLongValue(jov::options::ids::kXlUpdateFrequency, argument);
            break;
        default:
            break;
    }
}

// Tells whether the alternative source set for a historic source sends its topics to the Day
// worker's index for that historic type. For code 1001 an option value of 1 or 4 answers no and
// other values yes. Source codes not listed, and a store without options, answer no.
bool CRTDTopicStore::HasAltDateZeroSource(int code) const {
    if (!m_pOptions) return false;
    using namespace jov::options::ids;
    auto realtimeOf = [&](int id) { return m_pOptions->GetAltDateZeroCode(id); };
    if (code == 1001) {
        const int yahoo = realtimeOf(kAlt0DateYahoo);
        return yahoo != 1 && yahoo != 4;
    }
    if ((code >= 1015 && code <= 1024) || (code >= 1033 && code <= 1036))
        return realtimeOf(kAlt0DateNorgate) != 4;
    if (code == 1031) {
        const int eodhd = realtimeOf(kAlt0DateEodhd);
        return eodhd != 16 && eodhd != 4;
    }
    return false;
}

// Picks the worker and index for a topic, or null when there is no route. The tests run from
// special cases to general ones, so their order is part of the routing: a field that matches two
// of them goes where the earlier one says.
CRTDSourceIndex* CRTDTopicStore::SelectIndex(const CString& symbol, const CString& source, int& code,
                                             int kind, int fieldId, int p0, bool intradayFlag) {
    (void)symbol;
    // All four workers must be in place before a topic is routed. Until SetWorkers has supplied
    // them, a connected topic gets no record and keeps its pending value.
    if (!m_pDay || !m_pHistoric || !m_pOther || !m_pIntraday) return nullptr;
    const CString defaultHistoric =
        m_pOptions ? m_pOptions->GetString(jov::options::ids::kLiteDefaultHistoricSource) : CString();
    // The Day worker's index of a real-time code d (the historic-type indexes standing in for 13
    // and 14).
    auto dayIndexFor = [&](int d) -> CRTDSourceIndex* {
        if (d == 13) return m_pDay->IndexForHistoricType(source, 1002, kind, fieldId, p0);
        if (d == 14) return m_pDay->IndexForHistoricType(source, 1028, kind, fieldId, p0);
        return m_pDay->IndexForSource(source, d, kind, fieldId, p0);
    };
    if (kind == 4) return nullptr;  // no worker answers these ids
    if (code == -1) return m_pOther->IndexForTopic(source, -1, kind, fieldId, p0);
    switch (kind) {
        case 1:
        case 2:
            if (fieldId == 221 || fieldId == 222)
                return m_pOther->IndexForTopic(source, code, kind, fieldId, p0);
            return m_pDay->IndexForSource(source, code, kind, fieldId, p0);
        case 8:
            if (fieldId >= 400008 && fieldId <= 400011)
                return m_pOther->IndexForTopic(source, code, kind, fieldId, p0);
            return m_pDay->IndexForSource(source, code, kind, fieldId, p0);
        case 6:
        case 3:
            return m_pOther->IndexForTopic(source, code, kind, fieldId, p0);
        case 7: {
            // Only a topic with P0 of 0 and the intraday flag set goes on to the Day worker; the
            // rest stay with the intraday worker. Both source numberings are looked up below
            // because one picks the index and the other decides whether the source is accepted at
            // all.
            if (p0 != 0 || !intradayFlag) return m_pIntraday->IndexForSource(source, code, kind, fieldId, p0);
            int d = GetSourceIdByName(source, kRealtimeNumbering);
            int c = GetSourceIdByName(source, kHistoricNumbering);
            // A real-time number of 0 makes the default historic source stand in, and both numbers
            // are taken from it so that they describe the same source.
            if (d == 0) {
                d = GetSourceIdByName(defaultHistoric, kRealtimeNumbering);
                c = GetSourceIdByName(defaultHistoric, kHistoricNumbering);
            }
            if (!IsOneOf(c, {1002, 1003, 1004, 1005, 1028}) || d == -1) return nullptr;
            return dayIndexFor(d);
        }
        case 0: {
            if (IsGenericHistoryField(fieldId))
                return m_pOther->IndexForTopic(source, code, kind, fieldId, p0);
            // A nonzero P0 sends even a live-capable field to the historic worker. The tests below
            // therefore deal only with topics whose P0 is 0.
            if (InHistorySet(fieldId) || p0 != 0)
                return m_pHistoric->IndexForSource(source, code, kind, fieldId, p0);
            if (!IsLiveCapableField(m_pOptions, fieldId))
                return m_pOther->IndexForTopic(source, -1, -1, fieldId, p0);
            int d = GetSourceIdByName(source, kRealtimeNumbering);
            const int c = GetSourceIdByName(source, kHistoricNumbering);
            // Tested before the default source is considered, so an alternative source configured
            // for the named source wins over the real-time index.
            if (HasAltDateZeroSource(c)) return m_pDay->IndexForHistoricType(source, c, kind, fieldId, p0);
            if (d == 0) d = GetSourceIdByName(defaultHistoric, kRealtimeNumbering);
            if (d == -1) return m_pOther->IndexForTopic(source, -1, -1, fieldId, p0);
            return dayIndexFor(d);
        }
        default:
            return nullptr;
    }
}

// Adds one removal at each level from the period record up to the change set, so that a worker can
// tell from the counters which parts of its index hold a disconnected topic. A null period changes
// no counter, and the walk ends at the first missing parent.
void CRTDTopicStore::CountPendingRemoval(CRTDDataByPeriod* period) {
    if (!period) return;
    period->Counters().pendingRemovals.fetch_add(1);
    CRTDDataBySymbol* entry = period->GetParent();
    if (!entry) return;
    entry->Counters().pendingRemovals.fetch_add(1);
    CRTDIndexCounters* index = entry->GetParent();
    if (!index) return;
    index->pendingRemovals.fetch_add(1);
    if (index->changeSet) index->changeSet->PendingRemovals().fetch_add(1);
}

void CRTDTopicStore::DisconnectTopic(int topicId) {
    Locked lock(m_storeLock);
    m_scratch.SetTopicId(topicId);
    int at = m_topics.Find(&m_scratch);
    if (at >= 0) {
        // The record is marked and counted before it leaves the table, and it is not deleted,
        // because the worker may still be using it. An id found in neither table is ignored.
        CTopicInfo* record = m_topics[at];
        CountPendingRemoval(record->MarkDisconnected());
        m_topics.RemoveAt(at);
        return;
    }
    at = m_statusTopics.Find(&m_scratch);
    if (at >= 0) {
        delete m_statusTopics[at];
        m_statusTopics.RemoveAt(at);
    }
}

// The exchange lets only a real change of state through: two calls with true in a row return true,
// then false. Turning silent arms the notice that the next delivery sends once, and turning back
// disarms it and starts a full refresh so that values replace the notice in the cells.
bool CRTDTopicStore::SetEngineSilent(bool silent) {
    if (m_bEngineSilent.exchange(silent) == silent) return false;
    m_bSilenceToDeliver.store(silent);
    if (!silent) SetRefreshState(1);
    return true;
}

// Only state 1 is passed on to the change sets; other values touch the store's own state alone.
// The change sets move on from 1 separately, which SmallestRefreshState waits for.
void CRTDTopicStore::SetRefreshState(int state) {
    m_nRefreshState.store(state);
    if (state == 1)
        for (CRTDChangeSet* changes : m_changeSets)
            if (changes) changes->RefreshState().store(1);
}

// The slowest participant decides: with the store at 2 and the workers at 2, 2, 1 and 2 the result
// is 1, so a full delivery is put off until the last one reaches 2.
int CRTDTopicStore::SmallestRefreshState() const {
    int smallest = m_nRefreshState.load();
    for (CRTDChangeSet* changes : m_changeSets)
        if (changes) smallest = std::min(smallest, changes->RefreshState().load());
    return smallest;
}

SAFEARRAY* CRTDTopicStore::CreateAnswerArray(int columns) {
    SAFEARRAYBOUND bounds[2];
    bounds[0].lLbound = 0;
    bounds[0].cElements = 2;
    bounds[1].lLbound = 0;
    bounds[1].cElements = static_cast<ULONG>(columns);
    return SafeArrayCreate(VT_VARIANT, 2, bounds);
}

// Writes one column for each status topic, so the caller's array must have room for all of them
// from *nextColumn on. Parameter 0 picks the figure; -2 and -1 switch constant delivery off and on
// and show 0.
void CRTDTopicStore::PutStatusValues(int* nextColumn, SAFEARRAY* array) {
    for (CTopicInfo* status : m_statusTopics) {
        double number = 0;
        switch (status->GetParam(0)) {
            case -2:
                m_bAlwaysDeliver.store(false);
                break;
            case -1:
                m_bAlwaysDeliver.store(true);
                break;
            case 0:
                number = m_topics.GetSize();
                break;
            case 1:
                number = m_dLastRefreshCount.load();
                break;
            case 2:
                number = m_dBetweenRefreshMs.load();
                break;
            case 3:
                break;
            case 4:
                number = m_dIdleMs.load();
                break;
            case 5:
                number = m_dCheckIntervalMs.load();
                break;
            case 6:
                // CollectChanges stores this duration after its delivery, so the cell shows how
                // long the previous refresh took, not the one now under way.
                number = m_dLastRefreshMs.load();
                break;
            case 7:
                number = m_dSinceChangeMs.load();
                break;
            case 8:
                break;
            case 9:
                for (CRTDChangeSet* changes : m_changeSets)
                    if (changes) number += changes->WorkerCount().load();
                break;
            case 10:
                // GetTickCount is a 32-bit count of milliseconds and starts again from 0 after
                // about 49.7 days.
                number = static_cast<double>(GetTickCount());
                break;
            case 98:
                number = 98;
                m_bTraceDone.store(false);
                break;
            case 99:
                number = 99;
                // Status topics are evaluated on each delivery, so the flag keeps the walk from
                // running every time. It runs once, and again only after a topic with parameter 98
                // has cleared the flag.
                if (!m_bTraceDone.exchange(true) && m_pHistoric) {
                    for (int slot = 0; slot < CRTDDataThreadHistoric::kSlots; ++slot) {
                        if (m_pHistoric->IsStopRequested()) break;
                        if (CRTDSourceIndex* index = m_pHistoric->SlotIndex(slot)) index->TraceSymbols();
                    }
                }
                break;
            default:
                // A number in 1 to 1000 whatever the generator's range (glibc's reaches 2^31 - 1).
                number = std::rand() / static_cast<double>(RAND_MAX) * 999 + 1;
                break;
        }
        VARIANT id;
        VariantInit(&id);
        id.vt = VT_I4;
        id.lVal = status->GetTopicId();
        VARIANT value;
        VariantInit(&value);
        value.vt = VT_R8;
        value.dblVal = number;
        PutColumn(array, (*nextColumn)++, id, value);
    }
    // Reset after the loop, so that several topics asking for the idle time in one delivery all
    // show the same figure.
    m_dIdleMs.store(0);
}

// Delivers the whole topic table instead of the change lists, which it leaves as they are. With
// dataText set each ordinary topic shows that text, while status topics still show their numbers.
// The caller holds the store lock, so the table cannot change during the walk.
void CRTDTopicStore::DeliverAll(int* topicCount, SAFEARRAY** array, const wchar_t* dataText) {
    const int n = m_topics.GetSize() + m_statusTopics.GetSize();
    if (n <= 0) return;
    m_dLastRefreshCount.store(n);
    if (topicCount) *topicCount = n;
    if (!array) return;
    *array = CreateAnswerArray(n + 1);
    int column = 0;
    PutStatusValues(&column, *array);
    for (CTopicInfo* topic : m_topics) {
        // A topic still without a value (the engine asked to be asked again) keeps what the
        // cell shows, as in every other delivery: its 0 is no answer.
        if (!dataText && topic->GetAnswerStatus() == CTopicInfo::kAnswerNoValue) continue;
        VARIANT id;
        VariantInit(&id);
        id.vt = VT_I4;
        id.lVal = topic->GetTopicId();
        VARIANT value;
        VariantInit(&value);
        if (dataText) {
            value.vt = VT_BSTR;
            value.bstrVal = SysAllocString(dataText);
        } else {
            topic->GetValue(&value, false);
        }
        PutColumn(*array, column++, id, value);
        // The array holds its own copy by now, so this frees the string allocated above or
        // whatever GetValue put into the variant.
        VariantClear(&value);
    }
    // Replaces the first estimate by the columns really written: with 10 topics of which 2 have no
    // value yet, the array has 11 columns and the count is 8.
    if (topicCount) *topicCount = column;
}

void CRTDTopicStore::CollectChanges(int* topicCount, SAFEARRAY** array) {
    // Excel reads both out-parameters after every RefreshData: they are always set, to no
    // topics and no array unless something is delivered.
    if (topicCount) *topicCount = 0;
    if (array) *array = nullptr;
    const unsigned long long start = GetTickCount64();
    const unsigned long long previous = m_nLastRefreshTick.exchange(start);
    // A stored tick of 0 means that there has been no earlier refresh, and the interval is then
    // given as 0 instead of the time since the system started.
    m_dBetweenRefreshMs.store(previous ? static_cast<double>(start - previous) : 0.0);
    const unsigned long long lastChange = m_nLastChangeTick.load();
    m_dSinceChangeMs.store(lastChange ? static_cast<double>(start - lastChange) : 0.0);

    // A pause holds back ordinary changes, but a full refresh under way, with each state at 1 or
    // 2, still goes through. Returning before the silence flag is read keeps that notice armed for
    // a later call.
    if (m_bPaused.load() && SmallestRefreshState() == 0) return;
    // The tables change under the store lock; it is taken before the refresh lock, as in Clear.
    Locked storeLock(m_storeLock);
    if (!m_refreshLock.Lock()) {
        m_bRefreshLockFailed.store(true);
        return;
    }
    m_bRefreshLockFailed.store(false);

    // The exchange uses the notice up, so the text goes out once for each change to silence. The
    // second test drops a notice whose engine has come back in the meantime.
    if (m_bSilenceToDeliver.exchange(false) && m_bEngineSilent.load()) {
        DeliverAll(topicCount, array, kEngineNotRunningText);
    } else if (SmallestRefreshState() == 2) {
        for (CRTDChangeSet* changes : m_changeSets) {
            if (!changes) continue;
            const int full = changes->FullPassCount().load();
            changes->LastDeliveryCount().store(full);
            changes->DeliveredTotal().fetch_add(full);
        }
        DeliverAll(topicCount, array, nullptr);
        // Setting the store's own state to 0 is enough to bring the smallest state down, so the
        // next call returns to delivering changes only.
        m_nRefreshState.store(0);
    } else {
        int n = m_statusTopics.GetSize();
        for (CRTDChangeSet* changes : m_changeSets)
            if (changes) n += changes->DeliveryCount();
        // The count is an upper estimate, since topics without a value are skipped on delivery.
        // One status topic and three changed ones, one of them without a value, give an array of 5
        // columns and a reported count of 3. With constant delivery on, an array is made even when
        // nothing has changed.
        if (n > 0 || m_bAlwaysDeliver.load()) {
            m_dLastRefreshCount.store(n);
            int column = 0;
            // Without an array to fill, the change sets are not touched, so their topics stay
            // queued for a later call and the count reported is 0.
            if (array) {
                *array = CreateAnswerArray(n + 1);
                PutStatusValues(&column, *array);
                for (CRTDChangeSet* changes : m_changeSets)
                    if (changes) changes->Deliver(&column, *array);
            }
            if (topicCount) *topicCount = column;
        }
    }
    // Measured from the entry of the call, so time spent waiting for the two locks is included.
    m_dLastRefreshMs.store(static_cast<double>(GetTickCount64() - start));
    m_refreshLock.Unlock();
}

void CRTDTopicStore::FreeWorkerIndexes() {
    if (m_pDay) m_pDay->FreeIndexes();
    if (m_pHistoric) m_pHistoric->FreeIndexes();
    if (m_pIntraday) m_pIntraday->FreeIndexes();
    if (m_pOther) m_pOther->FreeIndexes();
}

// Both locks are held throughout, so neither a lookup nor a delivery can meet a freed record. The
// indexes go first and free the topic records; the table then merely drops its borrowed pointers,
// since deleting through it would free them twice. Status records are the store's own and are
// deleted here.
void CRTDTopicStore::Clear() {
    Locked storeLock(m_storeLock);
    Locked refreshLock(m_refreshLock);
    FreeWorkerIndexes();
    m_topics.RemoveAll();
    for (CTopicInfo* status : m_statusTopics) delete status;
    m_statusTopics.RemoveAll();
}
