#include "engine/app/engine_app.h"

#include <chrono>
#include <thread>

#include "common/client/engine_ids.h"
#include "engine/app/crash_status_snapshot.h"
#include "engine/app/engine_class_factory.h"
#include "engine/app/engine_document.h"
#include "engine/app/engine_globals.h"
#include "engine/app/install_switches.h"
#include "engine/app/main_frame.h"
#include "engine/core/engine_shutdown_flag.h"
#include "engine/core/status_logs.h"
#include "engine/gui/gui_messages.h"
#include "engine/gui/gui_thread.h"
#include "engine/gui/hidden_frame.h"
#include "engine/options/global_options.h"
#include "engine/router/global_doc.h"
#include "platform/com/com_runtime.h"
#include "platform/win/cmd_ui.h"
#include "platform/win/crash_handler.h"
#include "platform/win/doc_template.h"
#include "platform/win/file_system.h"
#include "platform/win/registry_key.h"

IMPLEMENT_DYNAMIC(CjovEng1App, CWinApp)

BEGIN_MESSAGE_MAP(CjovEng1App, CWinApp)
    ON_COMMAND(ID_JOV_APP_EXIT, OnAppExit)
    ON_UPDATE_COMMAND_UI(ID_JOV_APP_EXIT, OnUpdateAppExit)
    ON_COMMAND(ID_APP_EXIT, CWinApp::OnAppExit)
END_MESSAGE_MAP()

namespace {

constexpr int kMainLog = 9999;
constexpr UINT kEngineTemplateResource = 129;
constexpr int kCrashReporting = 139;
constexpr int kCrashReportingType = 140;
constexpr int kDeleteDataOnExit = 176;
constexpr int kDeleteDataNextExit = 233;
constexpr int kDeleteDataOnExitAlways = 177;
constexpr int kDeleteDataFilesOnOpen = 150;
// A build setting: the installation page that the first run opens.
constexpr const wchar_t* kInstallationPage = L"https://www.vantrell.com/jov/installed.htm";

void Sleep(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

}  // namespace

int OnCrashCallback(int) {
    auto* app = dynamic_cast<CjovEng1App*>(AfxGetApp());
    if (app && app->m_pCrashSnapshot) {
        CGlobalOptions* options = GetGlobalOptions();
        FillCrashStatusSnapshot(*app->m_pCrashSnapshot, options ? options->GetGlobalDoc() : nullptr,
                                app->m_pGuiThread);
    }
    return 1;
}

CjovEng1App::CjovEng1App() : CWinApp(L"jovEng1") {}

CjovEng1App::~CjovEng1App() = default;

bool CjovEng1App::RunInstallSwitch() {
    switch (FindEarlyInstallSwitch(m_arguments)) {
        case InstallSwitch::UninstallDelete: RunUninstallCleanup(); return true;
        case InstallSwitch::RegJov2Init: RunRegJov2Init(); return true;
        case InstallSwitch::None: return false;
    }
    return false;
}

BOOL CjovEng1App::InitInstance() {
    // 1-2: installation switches run even while another engine runs; then a second engine ends.
    if (RunInstallSwitch()) return FALSE;
    if (CEngineGlobals* globals = GetEngineGlobals(); globals && globals->AnotherEngineRuns()) return FALSE;
    m_bStartedByCom = HasSwitchWord(m_arguments, L"EMBEDDING") || HasSwitchWord(m_arguments, L"AUTOMATION");

    // 3: settings.
    CGlobalOptions* options = GetGlobalOptions();
    if (!options) return FALSE;
    options->Initialize();

    // 4: crash reporting.
    if (options->GetLongOption(kCrashReporting) == 1) {
        if (options->GetLongOption(kCrashReportingType) != 0) m_pCrashSnapshot = new CCrashStatusSnapshot;
        m_pCrashInstallResult = new int(jov::win::InstallCrashHandler(
            [](const jov::win::CrashCallbackInfo& info, void*) { return OnCrashCallback(info.signalNumber); },
            nullptr));
    }

    // 5: OLE.
    if (FAILED(OleInitialize(nullptr))) {
        AfxMessageBox(L"OLE initialization failed.  Make sure that the OLE libraries are the correct version.");
        return FALSE;
    }
    m_bOleStarted = true;

    // 8: the automation document template and its class factory.
    m_pEngineTemplate = new CMultiDocTemplate(kEngineTemplateResource, RUNTIME_CLASS(CjovEng1Doc), nullptr, nullptr);
    AddDocTemplate(m_pEngineTemplate);

    // 9: REGSERVER (after the single-instance test, so a running engine keeps its own).
    if (HasSwitchWord(m_arguments, L"REGSERVER")) {
        WriteServerRegistration();
        DetectExcelVersion(m_strProgramFolder, true);
        for (int i = 0; i < CountSwitchWord(m_arguments, L"WEBINSTALL"); ++i) RunWebInstall();
        return FALSE;
    }

    // 12: account data and crash reporting lines.
    LogAccountDataSwitches();
    // 13: source lists.
    options->BuildSourceLists();

    // 17: the main frame, never shown.
    auto* mainFrame = new CMainFrame;
    if (!mainFrame->Create(L"jovEng1")) {
        delete mainFrame;
        return FALSE;
    }
    m_pMainWnd = mainFrame;

    // 18: the GUI thread, waited for until its hidden frame exists (bounded).
    m_pGuiThread = static_cast<CGuiThread*>(AfxBeginThread(RUNTIME_CLASS(CGuiThread), THREAD_PRIORITY_ABOVE_NORMAL));
    if (!m_pGuiThread) return FALSE;
    int waited = 0;
    while (!m_pGuiThread->m_pFrame.load()) {
        DWORD exitCode = 0;
        if (waited >= kGuiStartLimitMs ||
            (GetExitCodeThread(m_pGuiThread->m_hThread, &exitCode) && exitCode != STILL_ACTIVE)) {
            AddStatusLine(kMainLog, L"The GUI thread did not start.");
            return FALSE;
        }
        Sleep(kGuiStartPollMs);
        waited += kGuiStartPollMs;
    }
    options->SetEngineWindow(m_pGuiThread->m_hFrameWnd);

    // 21: the global document and its workers.
    auto* doc = new CGlobalDoc;
    m_pGuiThread->m_pDocument.store(doc);
    if (!doc->StartThreads()) return FALSE;
    options->SetGlobalDoc(doc);

    // The class factory goes live only now, so that no client reaches a half-started engine.
    if (!RegisterClassFactory()) return FALSE;

    // 23-24: first run after installation, browser emulation.
    OpenFirstRunPage();
    SetBrowserEmulation();

    // 25: a plain start writes the automation server's registry entries.
    if (!m_bStartedByCom) WriteServerRegistration();
    return TRUE;
}

bool CjovEng1App::RegisterClassFactory() {
    m_pClassFactory = CreateEngineClassFactory(m_pEngineTemplate);
    return SUCCEEDED(CoRegisterClassObject(CLSID_jovEng1Document, m_pClassFactory, CLSCTX_LOCAL_SERVER,
                                           REGCLS_MULTIPLEUSE, &m_dwFactoryCookie));
}

void CjovEng1App::WriteServerRegistration() { RegisterEngineServer(); }

void CjovEng1App::LogAccountDataSwitches() {
    CGlobalOptions* options = GetGlobalOptions();
    struct Switch {
        int id;
        const wchar_t* line;
    };
    const Switch switches[] = {{443, L"ETrade Account Data Enabled."},
                               {447, L"IB Account Data Enabled."},
                               {429, L"Schwab Account Data Enabled."},
                               {414, L"Tradier Account Data Enabled."}};
    bool anyOn = false;
    for (const Switch& s : switches) {
        if (options->GetLongOption(s.id) != 1) continue;
        anyOn = true;
        AddStatusLine(kMainLog, s.line);
    }
    if (anyOn) {
        AddStatusLine(kMainLog, L"Account Data Enabled, Crash Reporting Disabled.");
        if (options->GetLongOption(kCrashReporting) == 1) options->SetLongOption(kCrashReporting, 0);
    } else {
        AddStatusLine(kMainLog, options->GetLongOption(kCrashReporting) == 1 ? L"Crash Reporting Enabled."
                                                                              : L"Crash Reporting Disabled.");
    }
}

void CjovEng1App::OpenFirstRunPage() {
    CRegKey key;
    if (key.Open(HKEY_CURRENT_USER, kEngineSettingsKey, KEY_READ | KEY_WRITE) != ERROR_SUCCESS) return;
    DWORD installed = 0;
    ULONG size = sizeof(installed);
    if (key.QueryBinaryValue(L"JOVINSTALLED", &installed, &size) != ERROR_SUCCESS || size != 4) installed = 0;
    if (installed != 1) return;
    key.DeleteValue(L"JOVINSTALLED");
    CString page;
    page.Format(L"%s?Version=\"%s\"", kInstallationPage, kEngineVersionTag);
    jov::OpenInBrowser(page);
}

void CjovEng1App::SetBrowserEmulation() {
    CRegKey key;
    if (key.Open(HKEY_CURRENT_USER,
                 L"Software\\Microsoft\\Internet Explorer\\Main\\FeatureControl\\FEATURE_BROWSER_EMULATION",
                 KEY_READ | KEY_WRITE) != ERROR_SUCCESS)
        return;
    DWORD value = 0;
    if (key.QueryDWORDValue(L"joveng1.exe", value) != ERROR_SUCCESS) value = 0;
    if (value != 11001) key.SetDWORDValue(L"joveng1.exe", 11001);
}

BOOL CjovEng1App::OnIdle(LONG lCount) {
    const BOOL more = CWinApp::OnIdle(lCount);
    if (lCount <= 0 && m_pMainWnd && m_pMainWnd->m_hWnd) {
        m_pMainWnd->SendMessage(WM_IDLEUPDATECMDUI, TRUE, 0);
        m_pMainWnd->SendMessageToDescendants(WM_IDLEUPDATECMDUI, TRUE, 0, TRUE, TRUE);
    }
    return more;
}

bool CjovEng1App::AllClientsSignedOff() {
    if (!m_pEngineTemplate) return true;
    for (CDocument* document : m_pEngineTemplate->GetDocuments())
        if (auto* doc = dynamic_cast<CjovEng1Doc*>(document); doc && !doc->IsSignedOff()) return false;
    return true;
}

void CjovEng1App::OnUpdateAppExit(CCmdUI* pCmdUI) {
    const bool signedOff = AllClientsSignedOff();
    if (!signedOff && m_bControlKeyDown) {
        pCmdUI->Enable(TRUE);
        pCmdUI->SetText(L"Force Exit!");
        return;
    }
    pCmdUI->Enable(signedOff ? TRUE : FALSE);
}

void CjovEng1App::OnAppExit() {
    for (CDocTemplate* docTemplate : GetDocTemplates())
        for (CDocument* document : docTemplate->GetDocuments())
            if (auto* doc = dynamic_cast<CjovEng1Doc*>(document); doc && !doc->IsSignedOff())
                doc->FireEventOne(kEngineExitEventCode, kEngineExitEvent);
    RequestShutdown();
}

BOOL CjovEng1App::RequestShutdown() {
    CGlobalOptions* options = GetGlobalOptions();
    if (options && (options->GetLongOption(kDeleteDataOnExit) == 1 || options->GetLongOption(kDeleteDataNextExit) == 1 ||
                    options->GetLongOption(kDeleteDataOnExitAlways) == 1))
        options->SetLongOption(kDeleteDataFilesOnOpen, 1);
    if (!m_pGuiThread || !m_pGuiThread->m_hFrameWnd) return FALSE;
    return ::PostMessage(m_pGuiThread->m_hFrameWnd, WM_CLOSE, 0, 0);
}

bool CjovEng1App::StopGuiThread() {
    if (!m_pGuiThread) return true;
    for (int attempt = 1;; ++attempt) {
        DWORD exitCode = 0;
        if (GetExitCodeThread(m_pGuiThread->m_hThread, &exitCode) && exitCode != STILL_ACTIVE) {
            delete m_pGuiThread;
            m_pGuiThread = nullptr;
            return true;
        }
        m_pGuiThread->RequestStop();
        if (attempt > kStopGuiAttempts) {
            AddStatusLine(kMainLog, L"The GUI thread did not end; exiting without it.");
            return true;
        }
        Sleep(kStopGuiPauseMs);
    }
}

void CjovEng1App::OnAllObjectsReleased() {
    // An engine started by COM serves its clients only; without any left it closes.
    if (m_bStartedByCom && !IsEngineShuttingDown()) RequestShutdown();
}

int CjovEng1App::ExitInstance() {
    StopGuiThread();
    if (m_dwFactoryCookie) {
        CoRevokeClassObject(m_dwFactoryCookie);
        m_dwFactoryCookie = 0;
    }
    if (m_pClassFactory) {
        m_pClassFactory->Release();
        m_pClassFactory = nullptr;
    }
    if (CCrashStatusSnapshot* snapshot = m_pCrashSnapshot) {
        m_pCrashSnapshot = nullptr;
        delete snapshot;
    }
    if (m_pCrashInstallResult) {
        if (*m_pCrashInstallResult == 0) jov::win::UninstallCrashHandler();
        delete m_pCrashInstallResult;
        m_pCrashInstallResult = nullptr;
    }
    if (m_bOleStarted) OleUninitialize();
    return CWinApp::ExitInstance();
}
