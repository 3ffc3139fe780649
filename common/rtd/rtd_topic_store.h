#pragma once
// CRTDTopicStore: the part of an RTD server that turns Excel's topic strings into topic
// records, hands each to the data worker that fetches its values, keeps the live topics by topic
// id, and builds RefreshData's answer from the workers' change sets. The server forwards
// ConnectData, RefreshData and DisconnectData to it unchanged, on Excel's calling thread; the
// workers run on their own threads and meet the store only through their indexes' pending
// lists, their change sets, the topic records and the shared refresh state.
//
// Lock order: store lock before a pending-list lock; refresh lock before a change-set lock
// before a topic lock; store lock before refresh lock.

#include <atomic>
#include <memory>

#include "common/rtd/rtd_client_context.h"
#include "common/rtd/rtd_workers.h"
#include "common/rtd/topic_info.h"
#include "platform/com/ole_types.h"
#include "platform/win/critical_section.h"
#include "platform/win/cstring.h"

class CGlobalOptionsLite;
class CRequestArray;

// The parsed topic strings of one ConnectData call.
struct CRTDTopicRequest {
    int fieldId = 0;
    int requestKind = 0;
    CString symbol;      // "^^^" for account positions
    CString account;     // kind 8
    CString kindSymbol;  // kind 8: the position's symbol
    CString source;
    int params[CTopicInfo::kParamCount] = {};             // P0 to P5
    int intraday[CTopicInfoHIntra::kIntradayCount] = {};  // H0 to H4 (kind 7)
    bool intradayFlag = false;                            // kind 7 with H0 = 0
    CString texts[4];                                     // T0 to T3

    // Reads up to 28 topic strings (a SAFEARRAY of BSTR, or of VARIANT holding texts).
    static CRTDTopicRequest Parse(SAFEARRAY* strings);
};

class CRTDTopicStore {
  public:
    static constexpr double kPendingValue = -986732145.0;
    static constexpr int kCommandField = -999;
    static constexpr int kStatusField = 1000000;
    static constexpr int kIgnoredField = 1000001;
    static constexpr int kMaxTopicStrings = 28;
    static constexpr int kTextLimit = 79;  // 80-character buffers with their terminator
    // How long the destructor waits for each worker's thread to end, polling every 50 ms.
    static constexpr unsigned kWorkerStopWaitMs = 10000;
    static constexpr unsigned kWorkerStopPollMs = 50;
    // Commands of the command topics.
    static constexpr int kCommandStart = 1000;
    static constexpr int kCommandRefreshAll = 1010;
    static constexpr int kCommandPause = 1020;
    static constexpr int kCommandFrequency = 1030;

    CRTDTopicStore(CRTDClientContext* context, CGlobalOptionsLite* options);
    ~CRTDTopicStore();
    CRTDTopicStore(const CRTDTopicStore&) = delete;
    CRTDTopicStore& operator=(const CRTDTopicStore&) = delete;

    // Links the four workers into their slots; the store owns them from now on and ends them in
    // its destructor. Each worker gets the store's refresh state.
    void SetWorkers(std::unique_ptr<CRTDDataThreadDay> day, std::unique_ptr<CRTDDataThreadHistoric> historic,
                    std::unique_ptr<CRTDDataThreadOther> other,
                    std::unique_ptr<CRTDDataThreadHistoricIntraDay> intraday);
    // Hands the store the engine request array the server prepared; the store frees it.
    void SetRequestArray(CRequestArray* request);

    void ConnectTopic(int topicId, SAFEARRAY* strings, VARIANT_BOOL* getNewValues, VARIANT* value);
    // RefreshData: the count of delivered columns and the array, or 0 and null when nothing is
    // delivered (also while paused).
    void CollectChanges(int* topicCount, SAFEARRAY** array);
    void DisconnectTopic(int topicId);
    void SetRefreshState(int state);
    // The engine stopped answering (the server's probe says so): the next delivery gives every
    // data topic the not-running text instead of a value that no longer moves, whatever the
    // workers (which may wait on the engine) have done. Answering again, every topic is asked
    // for again and delivered. True when the state changed.
    bool SetEngineSilent(bool silent);
    bool IsEngineSilent() const { return m_bEngineSilent.load(); }
    // The not-running texts wait for their delivery.
    bool HasSilenceToDeliver() const { return m_bSilenceToDeliver.load(); }
    void Clear();

    CRTDSourceIndex* SelectIndex(const CString& symbol, const CString& source, int& sourceCode,
                                 int requestKind, int fieldId, int p0, bool intradayFlag);
    void PutStatusValues(int* nextColumn, SAFEARRAY* array);
    // Alternative sources of date-0 values of history fields, by the three settings.
    bool HasAltDateZeroSource(int historicCode) const;

    // State read by the server's change check and by tests.
    int TopicCount();
    // Changed topics wait in a worker's delivery list.
    bool HasDeliveries() const;
    int StatusTopicCount();
    bool IsPaused() const { return m_bPaused.load(); }
    bool IsResetRequested() const { return m_bResetRequested.load(); }
    void ClearResetRequested() { m_bResetRequested.store(false); }
    bool IsAlwaysDeliver() const { return m_bAlwaysDeliver.load(); }
    bool RefreshLockFailed() const { return m_bRefreshLockFailed.load(); }
    int GetConnectionNumber() const { return m_nConnection.load(); }
    std::atomic<int>& RefreshState() { return m_nRefreshState; }
    CTopicInfo* FindTopic(int topicId);
    CRTDDataThreadDay* Day() { return m_pDay.get(); }
    CRTDDataThreadHistoric* Historic() { return m_pHistoric.get(); }
    CRTDDataThreadOther* Other() { return m_pOther.get(); }
    CRTDDataThreadHistoricIntraDay* HistoricIntraDay() { return m_pIntraday.get(); }
    // The change sets in delivery order: Day, Historic, HistoricIntraDay, Other.
    CRTDChangeSet* ChangeSet(int index) const { return m_changeSets[index]; }

    // Statistics that the server's change check keeps.
    void SetLastChangeTick(unsigned long long tick) { m_nLastChangeTick.store(tick); }
    void SetCheckInterval(double ms) { m_dCheckIntervalMs.store(ms); }
    void SetIdleTime(double ms) { m_dIdleMs.store(ms); }
    double GetIdleTime() const { return m_dIdleMs.load(); }

  private:
    void RunCommand(const CRTDTopicRequest& request, VARIANT* value);
    void ConnectStatusTopic(int topicId, const CRTDTopicRequest& request);
    CTopicInfo* CreateRecord(int topicId, const CRTDTopicRequest& request, int sourceCode);
    // Counts the pending removal of a filed record up its index chain, from its period record.
    static void CountPendingRemoval(CRTDDataByPeriod* period);
    int SmallestRefreshState() const;
    SAFEARRAY* CreateAnswerArray(int columns);
    // Every status topic and data topic, each data topic with its value or the text given.
    void DeliverAll(int* topicCount, SAFEARRAY** array, const wchar_t* dataText);
    void FreeWorkerIndexes();

    CCriticalSection m_storeLock;
    CCriticalSection m_refreshLock;
    CTopicArray m_topics;        // records owned by the workers' indexes
    CTopicArray m_statusTopics;  // records owned by the store
    CRTDClientContext* m_pContext;
    CGlobalOptionsLite* m_pOptions;

    std::atomic<double> m_dLastRefreshCount{0};
    std::atomic<double> m_dLastRefreshMs{0};
    std::atomic<double> m_dBetweenRefreshMs{0};
    std::atomic<unsigned long long> m_nLastRefreshTick{0};
    std::atomic<double> m_dSinceChangeMs{0};
    std::atomic<unsigned long long> m_nLastChangeTick{0};
    std::atomic<double> m_dCheckIntervalMs{0};
    std::atomic<double> m_dIdleMs{0};

    std::atomic<bool> m_bRefreshLockFailed{false};
    std::atomic<bool> m_bAlwaysDeliver{false};
    std::atomic<int> m_nConnection{0};
    std::atomic<bool> m_bResetRequested{false};
    std::atomic<int> m_nRefreshState{0};
    std::atomic<bool> m_bPaused{false};
    std::atomic<bool> m_bEngineSilent{false};
    std::atomic<bool> m_bSilenceToDeliver{false};
    std::atomic<bool> m_bTraceDone{false};

    std::unique_ptr<CRTDDataThreadDay> m_pDay;
    std::unique_ptr<CRTDDataThreadHistoric> m_pHistoric;
    std::unique_ptr<CRTDDataThreadOther> m_pOther;
    std::unique_ptr<CRTDDataThreadHistoricIntraDay> m_pIntraday;
    CRTDChangeSet* m_changeSets[4] = {};
    CRequestArray* m_pRequest = nullptr;
    CTopicInfo m_scratch;
};
