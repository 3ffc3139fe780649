#include "rtd-bridge/rtd_data_thread.h"

#include <algorithm>
#include <chrono>

#include "common/settings/global_options_lite.h"
#include "platform/com/com_runtime.h"
#include "platform/com/connection.h"
#include "platform/win/crash_handler.h"
#include "platform/win/tick_count.h"
#include "rtd-bridge/bridge_ids.h"
#include "rtd-bridge/bridge_worker_thread.h"

namespace {

using DayWorker = CBridgeWorkerSlots<CRTDDataThreadDay>;
using HistoricWorker = CBridgeWorkerSlots<CRTDDataThreadHistoric>;
using IntradayWorker = CBridgeWorkerSlots<CRTDDataThreadHistoricIntraDay>;
using OtherWorker = CBridgeWorkerSlots<CRTDDataThreadOther>;

class BusyScope {
  public:
    explicit BusyScope(bool& busy) : busy_(busy) { busy_ = true; }
    ~BusyScope() { busy_ = false; }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

  private:
    bool& busy_;
};

void WaitForEnd(CRTDDataThreadBase* worker, unsigned limitMs) {
    unsigned waited = 0;
    while (worker && !worker->HasEnded() && waited < limitMs) {
        Sleep(50);
        waited += 50;
    }
}

}  // namespace

CRTDDataThread::CRTDDataThread(CBridgeSharedState& shared, DWORD appThreadId)
    : m_shared(shared), m_nAppThread(appThreadId), m_storeReady(m_storeMade.get_future().share()) {
    m_bAutoDelete = FALSE;
}

CRTDDataThread::~CRTDDataThread() { DeleteStore(); }

void CRTDDataThread::CreateStore(bool startWorkers) {
    if (m_pStore) return;
    auto store = std::make_unique<CRTDTopicStore>(&m_shared.context, m_shared.options);
    auto day = std::make_unique<DayWorker>(m_shared);
    auto historic = std::make_unique<HistoricWorker>(m_shared);
    auto intraday = std::make_unique<IntradayWorker>(m_shared);
    auto other = std::make_unique<OtherWorker>(m_shared);
    DayWorker* workers0 = day.get();
    HistoricWorker* workers1 = historic.get();
    IntradayWorker* workers2 = intraday.get();
    OtherWorker* workers3 = other.get();
    store->SetWorkers(std::move(day), std::move(historic), std::move(other), std::move(intraday));
    m_pStore = std::move(store);
    if (startWorkers) {
        workers0->Start();
        workers1->Start();
        workers2->Start();
        workers3->Start();
    }
    m_storeMade.set_value();
}

CRTDTopicStore* CRTDDataThread::WaitForStore(unsigned timeoutMs) {
    if (m_storeReady.wait_for(std::chrono::milliseconds(timeoutMs)) != std::future_status::ready)
        return nullptr;
    return m_pStore.get();
}

BOOL CRTDDataThread::InitInstance() {
    CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    // This thread's calls are short ones; an engine that leaves them unanswered this long does
    // not respond. The workers' calls keep the usual limit.
    jov::com::SetThreadCallTimeout(kEngineSilenceMs);
    CreateStore(true);
    // The thread's own signal stack, so that the crash handler also reports a stack overflow here.
    m_bCrashHandlerOnThread = CrashReportingOn() && jov::win::InstallCrashHandlerOnCurrentThread() == 0;
    m_nTimer = ::SetTimer(nullptr, 0, kTickMs, nullptr);
    m_shared.dataThreadId.store(m_nThreadID);
    return TRUE;
}

BOOL CRTDDataThread::PreTranslateMessage(MSG* msg) {
    if (msg->message == WM_TIMER && !msg->hwnd) {
        if (OnTick()) {
            ::KillTimer(nullptr, m_nTimer);
            PostQuitMessage(0);
        }
        return TRUE;
    }
    if (msg->message == kBridgeWakeMessage && !msg->hwnd) {
        OnWake();
        return TRUE;
    }
    return CWinThread::PreTranslateMessage(msg);
}

void CRTDDataThread::DeleteStore() {
    if (!m_pStore) return;
    // The workers end before the store goes: the store frees their indexes.
    CRTDDataThreadBase* workers[4] = {m_pStore->Day(), m_pStore->Historic(), m_pStore->HistoricIntraDay(),
                                      m_pStore->Other()};
    for (CRTDDataThreadBase* worker : workers)
        if (worker) worker->RequestStop();
    for (CRTDDataThreadBase* worker : workers) WaitForEnd(worker, kWorkerStopWaitMs);
    m_pStore.reset();
}

bool CRTDDataThread::CrashReportingOn() const {
    return m_shared.options && m_shared.options->GetLong(jov::options::ids::kEnableCrashReporting) == 1;
}

int CRTDDataThread::ExitInstance() {
    DeleteStore();
    if (m_bCrashHandlerOnThread) jov::win::UninstallCrashHandlerFromCurrentThread();
    m_bCrashHandlerOnThread = false;
    CoUninitialize();
    return CWinThread::ExitInstance();
}

bool CRTDDataThread::OnTick() {
    if (m_bBusy) return false;
    BusyScope busy(m_bBusy);
    if (!m_pEngine) m_pEngine = MakeBridgeEngine();
    if (!m_pEngine->IsConnected() && !m_bStop.load() && m_shared.engineStarted.load())
        m_shared.ConnectEngine(*m_pEngine);
    const int handle = m_shared.engineHandle.load();
    if (m_pEngine->GetLinkCount() != m_nLinkSignedOn) m_bSignedOn = false;
    if (!m_bSignedOn && handle > 0 && m_pEngine->IsConnected()) {
        CString text2 = L"thread";
        double number = handle;
        m_pEngine->PassMessage(2000, m_shared.clientName, text2, number);
        m_pEngine->SetConnectionNumber(static_cast<int>(number));
        m_bSignedOn = true;
        m_nLinkSignedOn = m_pEngine->GetLinkCount();
    }
    if (m_bStop.load()) {
        if (m_pEngine->IsConnected()) {
            CString text2 = L"thread";
            double number = m_pEngine->GetConnectionNumber();
            m_pEngine->PassMessage(2040, m_shared.clientName, text2, number);
            m_pEngine->Disconnect();
        }
        return true;
    }
    ++m_nPacing;
    m_nFallback.fetch_add(1);
    const int frequency = UpdateFrequency();
    if (frequency > 0 && m_nPacing / 2 <= frequency) return false;
    m_nPacing = 0;
    NotifyIfWork();
    return false;
}

int CRTDDataThread::UpdateFrequency() const {
    return m_shared.options ? m_shared.options->GetLong(jov::options::ids::kXlUpdateFrequency) : 0;
}

void CRTDDataThread::NotifyIfWork() {
    if (!m_pStore) return;
    if (HasWork() || m_pStore->IsAlwaysDeliver() || m_nFallback.load() > kFallbackTicks) {
        ::PostThreadMessage(m_nAppThread, kBridgeUpdateMessage, 0, 0);
        m_nFallback.store(0);
    }
}

void CRTDDataThread::OnWake() {
    // An update frequency set by Excel paces the notices: the ticks keep that pace.
    if (m_bBusy || m_bStop.load() || UpdateFrequency() > 0) return;
    BusyScope busy(m_bBusy);
    NotifyIfWork();
}

int CRTDDataThread::LowestState() {
    int lowest = m_pStore->RefreshState().load();
    for (int i = 0; i < 4; ++i)
        if (CRTDChangeSet* changes = m_pStore->ChangeSet(i))
            lowest = std::min(lowest, changes->RefreshState().load());
    return lowest;
}

bool CRTDDataThread::ReadCounters() {
    if (!m_shared.counters.Fetch(*m_pEngine)) return false;
    const std::uint32_t now[3] = {m_shared.counters.Get(1), m_shared.counters.Get(2),
                                  m_shared.counters.Get(3)};
    if (m_bSeenAny) {
        if (now[1] != m_seen[1] && m_shared.options) {
            // Settings changed in the engine: read them again, but the update frequency stays
            // what Excel's control topic set.
            using namespace jov::options::ids;
            const std::int32_t frequency = m_shared.options->GetLong(kXlUpdateFrequency);
            const std::int32_t store = m_shared.options->GetLong(kXlUpdateFrequencyStore);
            m_shared.options->Load();
            m_shared.options->SetLongValue(kXlUpdateFrequency, frequency);
            m_shared.options->SetLongValue(kXlUpdateFrequencyStore, store);
        }
        if (now[2] != m_seen[2]) m_pStore->SetRefreshState(1);  // the engine restarted its data: deliver all
    }
    std::copy(now, now + 3, m_seen);
    m_bSeenAny = true;
    return true;
}

void CRTDDataThread::NoteEngineAnswer(bool answered) {
    // Before this thread first reached an engine, the application's start-up says whether one
    // runs; after, an unanswered probe means the engine went or stopped. An engine that was
    // found but has never answered (one slow to start) is waited for as long as one that stops
    // answering later.
    const bool linked = m_pEngine && m_pEngine->GetLinkCount() > 0;
    if (answered) m_shared.NoteEngineAnswered();
    const bool silent = !answered && (linked || m_shared.EngineSilentTooLong());
    if (answered || silent) m_shared.engineProbe.store(answered ? 1 : 0);
    m_pStore->SetEngineSilent(silent);
}

bool CRTDDataThread::HasWork() {
    if (m_pStore->IsResetRequested()) {
        m_pStore->SetRefreshState(1);
        m_pStore->ClearResetRequested();
    }
    if (m_pStore->RefreshLockFailed()) return true;
    ++m_nChecks;
    const unsigned long long now = GetTickCount64();
    if (m_nLastCheck) m_pStore->SetCheckInterval(static_cast<double>(now - m_nLastCheck));
    m_nLastCheck = now;
    if (m_pStore->IsPaused() && LowestState() == 0) return false;
    NoteEngineAnswer(m_pEngine && m_pEngine->IsConnected() && ReadCounters());
    // The not-running texts go out whatever the workers (which may wait on the engine) have.
    if (m_pStore->HasSilenceToDeliver()) return true;
    const int lowest = LowestState();
    if (lowest == 2) return true;
    if (lowest == 1) {
        m_pStore->RefreshState().store(2);
        return true;
    }
    if (m_pStore->StatusTopicCount() == 0 && !m_pStore->HasDeliveries()) {
        if (!m_nIdleStart) m_nIdleStart = now;
        return false;
    }
    m_pStore->SetLastChangeTick(now);
    if (m_nIdleStart) {
        m_pStore->SetIdleTime(static_cast<double>(now - m_nIdleStart));
        m_nIdleStart = 0;
    }
    return true;
}
