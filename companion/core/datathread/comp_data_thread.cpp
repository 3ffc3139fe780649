#include "companion/core/datathread/comp_data_thread.h"

#include <cstdio>

#include "common/client/request_array.h"
#include "common/client/settings_counter_request.h"
#include "common/settings/settings_counters.h"
#include "companion/core/settings/global_options_companion.h"
#include "platform/com/com_runtime.h"
#include "platform/com/ole_app.h"
#include "platform/win/crash_handler.h"
#include "platform/win/handle.h"
#include "platform/win/window.h"

namespace {

// The engine client waits this long for an answer; it shows no busy or not-responding boxes.
constexpr DWORD kEngineCallWaitMs = 60000;
constexpr int kConnectAttempts = 20;
// The engine's message that names a connection, and this program's name.
constexpr long kSignOnMessage = 2010;
constexpr const wchar_t* kClientName = L"jovCompanion";

// The mirror slot of a source's counter: real-time ids 0 (the default source) to 22 their own,
// 2000 to 2005 the six the engine answers last; historic ids 1000 (the default source) to 1038.
// -1 for an id without a counter.
int RealtimeCounterSlot(int sourceId) {
    if (sourceId >= 0 && sourceId <= 22) return sourceId;
    if (sourceId >= 2000 && sourceId <= 2005) return SettingsCounterSlotOfRow(66 + sourceId - 2000);
    return -1;
}

int HistoricCounterSlot(int sourceId) {
    if (sourceId >= 1000 && sourceId <= 1038) return SettingsCounterSlotOfRow(27 + sourceId - 1000);
    return -1;
}

// Sets the flag for as long as it lives.
class CBusyScope {
  public:
    explicit CBusyScope(std::atomic<bool>& flag) : flag_(flag) { flag_.store(true); }
    ~CBusyScope() { flag_.store(false); }
    CBusyScope(const CBusyScope&) = delete;
    CBusyScope& operator=(const CBusyScope&) = delete;

  private:
    std::atomic<bool>& flag_;
};

void WriteToStandardError(const CString& text) {
    const std::string line = text.ToUtf8();
    std::fwrite(line.data(), 1, line.size(), stderr);
    if (line.empty() || line.back() != '\n') std::fputc('\n', stderr);
    std::fflush(stderr);
}

}  // namespace

CCompDataThread::CCompDataThread(CGlobalOptionsCompanion& options) : options_(options) {
    // The application deletes the thread object after the thread's end.
    m_bAutoDelete = FALSE;
    m_engine.SetErrorReporter([this](const CString& text, UINT helpId) { ReportError(text, helpId); });
}

CCompDataThread::~CCompDataThread() { FreeTabs(); }

CCompGridData* CCompDataThread::GetGridData(DWORD tabKey) {
    std::lock_guard<std::mutex> lock(tabsLock_);
    std::unique_ptr<CCompGridData>& record = tabs_[tabKey];
    if (!record) record = std::make_unique<CCompGridData>(tabKey);
    return record.get();
}

void CCompDataThread::RemoveGridData(DWORD tabKey) {
    std::lock_guard<std::mutex> lock(tabsLock_);
    removedTabs_.push_back(tabKey);
}

std::vector<CCompGridData*> CCompDataThread::SnapshotTabs() {
    std::map<DWORD, std::unique_ptr<CCompGridData>> freed;
    std::lock_guard<std::mutex> lock(tabsLock_);
    for (DWORD key : removedTabs_) {
        const auto found = tabs_.find(key);
        if (found != tabs_.end()) freed.insert(tabs_.extract(found));
    }
    removedTabs_.clear();
    std::vector<CCompGridData*> tabs;
    tabs.reserve(tabs_.size());
    for (const auto& [key, record] : tabs_) tabs.push_back(record.get());
    return tabs;
}

void CCompDataThread::FreeTabs() {
    std::map<DWORD, std::unique_ptr<CCompGridData>> freed;
    {
        std::lock_guard<std::mutex> lock(tabsLock_);
        freed.swap(tabs_);
    }
}

void CCompDataThread::Wake() {
    // The flag is set before the post: the thread clears it only after taking the message, so a
    // wake-up handled meanwhile can never leave the flag set with nothing queued.
    if (passPending_.exchange(true)) return;
    if (!PostThreadMessage(kWakeMessage, 0, 0)) passPending_.store(false);
}

bool CCompDataThread::Stop(DWORD timeoutMs) {
    stop_.store(true);
    if (!m_hThread) return true;
    PostThreadMessage(kWakeMessage, 0, 0);
    return WaitForSingleObject(m_hThread, timeoutMs) == WAIT_OBJECT_0;
}

std::vector<CDataThreadErrorText> CCompDataThread::TakeErrorTexts() {
    std::lock_guard<std::mutex> lock(errorsLock_);
    std::vector<CDataThreadErrorText> taken;
    taken.swap(errors_);
    return taken;
}

void CCompDataThread::ReportError(const CString& text, UINT helpId) {
    const HWND window = notifyWindow_.load();
    if (!window) {
        WriteToStandardError(text);
        return;
    }
    bool first = false;
    {
        std::lock_guard<std::mutex> lock(errorsLock_);
        first = errors_.empty();
        errors_.push_back({text, helpId});
    }
    // One notice while texts wait: the view takes them all at once.
    if (first && !::PostMessage(window, kErrorTextsMessage, 0, 0)) {
        // The view is gone: nobody will take them.
        for (const CDataThreadErrorText& error : TakeErrorTexts()) WriteToStandardError(error.text);
    }
}

BOOL CCompDataThread::InitInstance() {
    m_bAutoDelete = FALSE;
    crashHandlerInstalled_ =
        options_.GetLong(kCrashReportingSetting) == 1 && jov::win::InstallCrashHandlerOnCurrentThread() == 0;
    OleInitialize(nullptr);
    if (COleMessageFilter* filter = AfxOleGetMessageFilter()) {
        filter->SetMessagePendingDelay(kEngineCallWaitMs);
        filter->EnableBusyDialog(FALSE);
        filter->EnableNotRespondingDialog(FALSE);
    }
    if (!options_.GetSettingsCounterRequest()) {
        auto request = std::make_unique<CRequestArray>();
        if (BuildNewProcessingRequest(*request, kRequestSettingsCounters, L"NEWPROCESSING", -1, 0))
            options_.SetSettingsCounterRequest(std::move(request));
    }
    ConnectEngine();
    if (timerId_) ::KillTimer(nullptr, timerId_);
    timerId_ = ::SetTimer(nullptr, 0, kPassPeriodMs, nullptr);
    return TRUE;
}

void CCompDataThread::ConnectEngine() {
    m_engine.SetConnectAttempts(kConnectAttempts);
    if (!m_engine.Connect(nullptr)) return;
    CString reply;
    double number = 0;
    m_engine.GetMiscInfo(L"jovcompanion", reply, number);
    // Named as the other programs name theirs: the engine's log and the clients its Exit waits
    // for say who this connection is.
    number = 0;
    m_engine.PassMessage(kSignOnMessage, kClientName, reply, number);
}

int CCompDataThread::ExitInstance() {
    if (timerId_) {
        ::KillTimer(nullptr, timerId_);
        timerId_ = 0;
    }
    FreeTabs();
    m_engine.Disconnect();
    OleUninitialize();
    // The thread's alternate signal stack goes with the thread.
    if (crashHandlerInstalled_) jov::win::UninstallCrashHandlerFromCurrentThread();
    crashHandlerInstalled_ = false;
    return CWinThread::ExitInstance();
}

BOOL CCompDataThread::PreTranslateMessage(MSG* msg) {
    if (msg->hwnd == nullptr && msg->message == WM_TIMER && msg->wParam == timerId_) {
        RunPass();
        return TRUE;
    }
    if (msg->hwnd == nullptr && msg->message == kWakeMessage) {
        passPending_.store(false);
        RunPass();
        return TRUE;
    }
    return CWinThread::PreTranslateMessage(msg);
}

void CCompDataThread::RunPass() {
    if (stop_.load()) {
        ::PostQuitMessage(0);
        return;
    }
    // A tick or wake-up that COM hands over while a pass waits for the engine is absorbed.
    if (busy_.load()) return;
    CBusyScope busy(busy_);
    ReadSettingsCounters();
    const std::uint32_t firstCounter =
        options_.GetSettingsCounters().Get(CSettingsCounters::kHistoricalDataChangeSlot);
    if (firstCounter != lastFirstCounter_) lastFirstCounter_ = firstCounter;
    options_.ReloadIfEngineSettingsChanged();
    for (CCompGridData* tab : SnapshotTabs()) tab->RunPass(this, this);
    PostToView(kPassEndedMessage, 0, 0);
}

void CCompDataThread::ReadSettingsCounters() {
    CRequestArray* request = options_.GetSettingsCounterRequest();
    if (!request) return;
    // Unanswered, the counters stay as last read: no row asks again for nothing.
    if (GetGroupInfo(*request)) options_.GetSettingsCounters().ReadAnswer(*request);
}

void CCompDataThread::PostToView(UINT message, WPARAM wParam, LPARAM lParam) {
    if (const HWND window = notifyWindow_.load()) ::PostMessage(window, message, wParam, lParam);
}

double CCompDataThread::GetRealtimeUpdateCounter(int sourceId) const {
    const int slot = RealtimeCounterSlot(sourceId);
    return slot < 0 ? 0.0 : static_cast<double>(options_.GetSettingsCounters().Get(slot));
}

double CCompDataThread::GetHistoricUpdateCounter(int sourceId) const {
    const int slot = HistoricCounterSlot(sourceId);
    return slot < 0 ? 0.0 : static_cast<double>(options_.GetSettingsCounters().Get(slot));
}

bool CCompDataThread::GetGroupInfo(CRequestArray& request) { return m_engine.GetGroupInfo(request); }

void CCompDataThread::OnTabAlertChanged(DWORD tabKey, int alertState) {
    PostToView(kTabAlertMessage, static_cast<WPARAM>(tabKey), alertState ? 1 : 0);
}
