#include "rtd-bridge/bridge_app.h"

#include <filesystem>
#include <iostream>

#include "common/client/engine_ids.h"
#include "common/rtd/rtd_topic_store.h"
#include "common/settings/global_options_lite.h"
#include "platform/com/bstr.h"
#include "platform/com/class_registration.h"
#include "platform/com/com_runtime.h"
#include "platform/com/command_line_info.h"
#include "platform/com/connection.h"
#include "platform/com/hresults.h"
#include "platform/com/ole_app.h"
#include "platform/com/variant.h"
#include "platform/win/crash_handler.h"
#include "platform/win/file_system.h"
#include "platform/win/message_box.h"
#include "platform/win/messages.h"
#include "platform/win/registry_file_check.h"
#include "platform/win/tick_count.h"
#include "rtd-bridge/bridge_ids.h"
#include "rtd-bridge/bridge_registration.h"
#include "rtd-bridge/bridge_worker_thread.h"

Cjov2BridgeApp::Cjov2BridgeApp() : CWinApp(L"jov2Bridge") {}

Cjov2BridgeApp::~Cjov2BridgeApp() {
    StopDataThread();
    ReleaseCallback();
}

CString Cjov2BridgeApp::BuildClientName(const CString& programPath) {
    CString name = L"Bridge ";
    name += L" (64)";
    const int slash = programPath.ReverseFind(L'/');
    if (slash > 0) name += L" (" + programPath.Left(slash + 1) + L")";
    return name;
}

void Cjov2BridgeApp::InitState() {
    if (m_pOptions) return;
    m_pOptions = std::make_unique<CGlobalOptionsLite>();
    m_pOptions->Initialize();
    // A damaged settings file that this process found first: said where the bridge's lines go
    // (its log, when COM started it).
    for (const std::filesystem::path& kept : jov::TakeKeptSettingsFiles())
        std::cerr << "jov2Bridge: " << jov::KeptSettingsNotice(kept) << std::endl;
    m_shared.options = m_pOptions.get();
    m_shared.clientName = BuildClientName(CString(jov::WidePath(jov::com::ThisProgramPath())));
}

BOOL Cjov2BridgeApp::InitInstance() {
    InitState();
    CCommandLineInfo info;
    AfxParseCommandLine(info, m_argc, m_argv);
    if (info.m_nShellCommand == CCommandLineInfo::AppRegister) {
        RegisterServer(CString(jov::WidePath(jov::com::ThisProgramPath())), kBridgeFriendlyName,
                       kBridgeVersionIndependentProgId, kBridgeProgId);
        return FALSE;
    }
    if (info.m_nShellCommand == CCommandLineInfo::AppUnregister) {
        UnregisterServer();
        return FALSE;
    }
    InstallCrashReporting();
    CWinApp::InitInstance();
    if (!AfxOleInit()) {
        AfxMessageBox(
            L"OLE initialization failed.  Make sure that the OLE libraries are the correct version.", MB_OK);
        return FALSE;
    }
    if (COleMessageFilter* filter = AfxOleGetMessageFilter()) {
        filter->SetMessagePendingDelay(60000);
        filter->EnableBusyDialog(FALSE);
        filter->EnableNotRespondingDialog(FALSE);
    }
    jov::com::RegisterRtdInterfaces();
    if (CoRegisterClassObject(CLSID_jov2Bridge, &m_factory, CLSCTX_SERVER, REGCLS_SINGLEUSE, &m_dwCookie) ==
        S_OK)
        m_bRegistered = true;
    m_bEmbedded = info.m_bRunEmbedded || info.m_bRunAutomated;
    if (m_bEmbedded) {
        m_nStartedTick = GetTickCount64();
        m_nLifetimeTimer = ::SetTimer(nullptr, 0, kLifetimeTickMs, nullptr);
    }
    return m_bEmbedded;
}

void Cjov2BridgeApp::InstallCrashReporting() {
    if (m_pCrashInstallResult || !m_pOptions) return;
    if (m_pOptions->GetLong(jov::options::ids::kEnableCrashReporting) != 1) return;
    // The bridge keeps no status of its own to add to a report: the handler's default processing.
    m_pCrashInstallResult = std::make_unique<int>(
        jov::win::InstallCrashHandler([](const jov::win::CrashCallbackInfo&, void*) { return 1; }, nullptr));
}

void Cjov2BridgeApp::UninstallCrashReporting() {
    if (!m_pCrashInstallResult) return;
    if (*m_pCrashInstallResult == 0) jov::win::UninstallCrashHandler();
    m_pCrashInstallResult.reset();
}

void Cjov2BridgeApp::OnLastObjectGone() {
    // Objects go on the application thread, the lock may go on another: the end is asked for by
    // message, outside the release that reported it.
    if (m_nThreadID) ::PostThreadMessage(m_nThreadID, kBridgeLastObjectGoneMessage, 0, 0);
}

void Cjov2BridgeApp::OnLifetimeTick() {
    if (m_bShutdown || CRTDServerImpl::ObjectCount().load() > 0 || CRTDServerFactory::LockCount().load() > 0)
        return;
    // Served once and left (the message may have been missed), or never taken by a client.
    if (m_pDataThread || GetTickCount64() - m_nStartedTick >= kUnclaimedLifetimeMs) ShutdownBridge();
}

BOOL Cjov2BridgeApp::PreTranslateMessage(MSG* msg) {
    if (msg->message == kBridgeUpdateMessage && !msg->hwnd) {
        OnUpdateNotify();
        return TRUE;
    }
    if (msg->message == kBridgeLastObjectGoneMessage && !msg->hwnd) {
        if (m_bEmbedded && !m_bShutdown && CRTDServerImpl::ObjectCount().load() == 0 &&
            CRTDServerFactory::LockCount().load() == 0) {
            ReleaseCallback();
            ShutdownBridge();
        }
        return TRUE;
    }
    if (msg->message == WM_TIMER && !msg->hwnd && m_nLifetimeTimer &&
        msg->wParam == static_cast<WPARAM>(m_nLifetimeTimer)) {
        OnLifetimeTick();
        return TRUE;
    }
    return CWinApp::PreTranslateMessage(msg);
}

void Cjov2BridgeApp::OnUpdateNotify() {
    if (!m_pCallback) return;
    const HRESULT hr = m_pCallback->UpdateNotify();
    if (jov::com::IsDisconnected(hr)) {
        // Excel is gone: its callback is of no use any more.
        IRTDUpdateEvent* callback = m_pCallback;
        m_pCallback = nullptr;
        callback->Release();
        ShutdownBridge();
    }
}

bool Cjov2BridgeApp::StartServing(IRTDUpdateEvent* callback) {
    InitState();
    callback->AddRef();
    if (m_pCallback) m_pCallback->Release();
    m_pCallback = callback;
    if (!m_pDataThread) {
        // Every engine client of the process reaches the engine with the application's
        // connection, once Excel's control topic hands over the handle.
        m_pEngine = MakeBridgeEngine();
        m_shared.context.appEngine = m_pEngine.get();
        m_shared.context.clientName = m_shared.clientName;
        m_pDataThread = new CRTDDataThread(m_shared, GetCurrentThreadId());
        if (!m_pDataThread->CreateThread(CREATE_SUSPENDED)) {
            delete m_pDataThread;
            m_pDataThread = nullptr;
            return false;
        }
        m_pDataThread->ResumeThread();
        m_pDataThread->WaitForStore(kStoreWaitMs);
        m_shared.ConnectEngine(*m_pEngine);
        m_shared.engineStarted.store(true);
    }
    return true;
}

void Cjov2BridgeApp::ConnectTopic(LONG topicId, SAFEARRAY* strings, VARIANT_BOOL* getNewValues,
                                  VARIANT* value) {
    CRTDTopicStore* store = m_pDataThread ? m_pDataThread->Store() : nullptr;
    if (!store) return;
    store->ConnectTopic(static_cast<int>(topicId), strings, getNewValues, value);
    // A history topic is asked of the engine now, which answers stored bars at once; live
    // quotes keep their workers' pace.
    for (CRTDDataThreadBase* worker : {static_cast<CRTDDataThreadBase*>(store->Historic()),
                                       static_cast<CRTDDataThreadBase*>(store->HistoricIntraDay())})
        if (worker && worker->ChangeSet().PendingAdditions().load() > 0) worker->WakeAfterConnects();
    // A topic that waits for data no engine can give says so at once.
    if (value && value->vt == VT_R8 && value->dblVal == CRTDTopicStore::kPendingValue && !EngineReachable()) {
        VariantClear(value);
        value->vt = VT_BSTR;
        value->bstrVal = SysAllocString(kEngineNotRunningText);
    }
    // The store keeps the handle in the context, which only this thread touches; the data threads
    // read the published copy.
    m_shared.engineHandle.store(m_shared.context.connectionNumber);
}

// The application's own engine client signs on when Excel starts the server; the data thread's
// probe notices an engine that goes away or stops answering later.
bool Cjov2BridgeApp::EngineReachable() const {
    // The data thread's probe knows best once it has run; before, the application's sign-on,
    // which may have found an engine that is still starting.
    const int probe = m_shared.engineProbe.load();
    if (probe >= 0) return probe == 1;
    return (m_pEngine && m_pEngine->IsConnected()) || m_shared.EngineMayStillAnswer();
}

void Cjov2BridgeApp::CollectChanges(LONG* topicCount, SAFEARRAY** array) {
    CRTDTopicStore* store = m_pDataThread ? m_pDataThread->Store() : nullptr;
    if (store) {
        int count = static_cast<int>(*topicCount);
        store->CollectChanges(&count, array);
        *topicCount = count;
        // What the workers answered while this delivery waited for Excel is ready for the next
        // one: Excel hears of it now, not at a worker's next tick.
        if (store->HasDeliveries()) m_shared.WakeDataThread();
    }
    ResetFallback();
}

void Cjov2BridgeApp::DisconnectTopic(LONG topicId) {
    if (CRTDTopicStore* store = m_pDataThread ? m_pDataThread->Store() : nullptr)
        store->DisconnectTopic(static_cast<int>(topicId));
}

void Cjov2BridgeApp::ResetFallback() {
    if (m_pDataThread) m_pDataThread->ResetFallback();
}

void Cjov2BridgeApp::ReleaseCallback() {
    if (!m_pCallback) return;
    IRTDUpdateEvent* callback = m_pCallback;
    m_pCallback = nullptr;
    callback->Disconnect();
    callback->Release();
}

void Cjov2BridgeApp::ShutdownBridge() {
    // The sign-off waits only briefly, and not at all for an engine that no longer answers: a
    // bridge whose client has gone ends in any case.
    if (m_pEngine && m_pEngine->IsConnected() && m_shared.engineProbe.load() != 0) {
        jov::com::ThreadCallLimit limit(CRTDDataThread::kEngineSilenceMs);
        CString text2 = L"bridge";
        double number = m_pEngine->GetConnectionNumber();
        m_pEngine->PassMessage(2040, m_shared.clientName, text2, number);
        m_pEngine->Disconnect();
    }
    m_bShutdown = true;
    PostQuitMessage(0);
}

void Cjov2BridgeApp::StopDataThread() {
    if (!m_pDataThread) return;
    m_shared.stop.store(true);
    m_pDataThread->RequestStop();
    // Bounded: a data thread stuck in an engine call is given up on and left to the process's end.
    unsigned waited = 0;
    while (!ThreadHasEnded(m_pDataThread) && waited < kDataThreadStopWaitMs) {
        Sleep(50);
        waited += 50;
    }
    if (ThreadHasEnded(m_pDataThread)) delete m_pDataThread;
    m_pDataThread = nullptr;
}

int Cjov2BridgeApp::ExitInstance() {
    if (m_nLifetimeTimer) {
        ::KillTimer(nullptr, m_nLifetimeTimer);
        m_nLifetimeTimer = 0;
    }
    StopDataThread();
    if (m_bRegistered) {
        CoRevokeClassObject(m_dwCookie);
        m_bRegistered = false;
    }
    m_shared.context.appEngine = nullptr;
    m_pEngine.reset();
    if (m_pCallback) {
        m_pCallback->Release();
        m_pCallback = nullptr;
    }
    UninstallCrashReporting();
    AfxOleTerm(FALSE);
    return CWinApp::ExitInstance();
}
