#include "companion/app/companion_app.h"

#include <system_error>

#include "common/client/request_array.h"
#include "common/client/settings_counter_request.h"
#include "companion/app/about_dialog.h"
#include "companion/app/browser_address.h"
#include "companion/app/command_ids.h"
#include "companion/app/companion_command_line.h"
#include "companion/app/companion_dialogs.h"
#include "companion/app/frame_resources.h"
#include "companion/app/frame_window.h"
#include "companion/app/grid_color_theme.h"
#include "companion/app/shell_registration.h"
#include "companion/app/view_window.h"
#include "companion/core/datathread/comp_data_thread.h"
#include "companion/core/settings/companion_option_table.h"
#include "companion/core/settings/global_options_companion.h"
#include "companion/core/settings/grid_color_set.h"
#include "companion/document/companion_doc.h"
#include "companion/document/companion_view.h"
#include "companion/document/tab_record_source.h"
#include "platform/com/ole_app.h"
#include "platform/win/file_system.h"
#include "platform/win/message_box.h"
#include "platform/win/messages.h"
#include "platform/win/win_types.h"

namespace cmd = jov::companion::cmd;

namespace {

// The data thread's engine calls wait this long; COM shows no busy or not-responding boxes.
constexpr DWORD kMessagePendingDelayMs = 60000;

std::filesystem::path RunningProgram() {
    std::error_code ec;
    return std::filesystem::read_symlink("/proc/self/exe", ec);
}

// The symbol of a request as the engine compares it: without surrounding blanks, tabs and line
// ends, in capitals.
CString RequestSymbol(const wchar_t* text) {
    CString symbol(text);
    symbol.Trim(L" \t\r\n");
    symbol.MakeUpper();
    return symbol;
}

int RunPlatformLoop() {
    MSG msg{};
    while (::GetMessage(&msg, nullptr, 0, 0)) ::DispatchMessage(&msg);
    return static_cast<int>(msg.wParam);
}

}  // namespace

CjovCompanionApp::CjovCompanionApp(CCompanionAppSeams seams) : m_seams(std::move(seams)) {
    if (m_seams.programFile.empty()) m_seams.programFile = RunningProgram();
    m_pInstanceMutex = std::make_unique<CMutex>(FALSE, kInstanceMutexName);
    m_dwMutexError = ::GetLastError();
}

CjovCompanionApp::~CjovCompanionApp() { ExitInstance(); }

// Start-up.

bool CjovCompanionApp::InitInstance(int argc, const char* const* argv) {
    // Another companion runs: end at once, without a word and without touching it.
    if (AnotherInstanceRuns() || !m_seams.frameWindow || !m_seams.dialogs) return false;

    m_pOptions = std::make_unique<CGlobalOptionsCompanion>();
    m_pOptions->SetOwnBasePath(kCompanionRegistryPrefix);
    m_pOptions->Initialize();
    auto request = std::make_unique<CRequestArray>();
    if (BuildNewProcessingRequest(*request, kSettingsCounterCode, RequestSymbol(kSettingsCounterSymbol),
                                  kSettingsCounterSource, 0))
        m_pOptions->SetSettingsCounterRequest(std::move(request));
    m_pOptions->BuildSourceLists();

    if (!AfxOleInit()) {
        Dialogs().MessageBox(jov::companion::kComStartFailedText, MB_OK | MB_ICONERROR);
        return false;
    }
    m_bOleStarted = true;
    if (COleMessageFilter* filter = AfxOleGetMessageFilter()) {
        filter->SetMessagePendingDelay(kMessagePendingDelayMs);
        filter->EnableBusyDialog(FALSE);
        filter->EnableNotRespondingDialog(FALSE);
    }

    m_pGridColors = std::make_unique<CGridColorSet>();
    m_pGridColors->SetLineIntensity(m_pOptions->GetLong(jov::companion::ids::kGridLineIntensity));
    m_pOptions->SetGridColorSet(m_pGridColors.get());
    m_pGridTheme = std::make_unique<CGridColorSetTheme>(*m_pGridColors);

    if (!CreateDocument()) return false;
    RegisterCompanionFileType(m_seams.programFile);

    bool printPending = false;
    if (!ProcessShellCommand(argc, argv, printPending)) return false;
    Window().Show();
    if (!StartDataThread()) return false;

    // The file of the command line, now that its rows have a thread to value them.
    if (!m_strPendingFile.IsEmpty()) {
        const CString pending = m_strPendingFile;
        m_strPendingFile.Empty();
        const bool opened = OpenDocumentFile(pending);
        if (printPending) {
            if (opened) PrintActiveGrid();
            return false;
        }
    }
    m_helpFile = m_seams.programFile.parent_path() / "help" / kHelpTopic;
    Window().ActivateView();
    // A damaged settings file this start kept aside: the settings are back to their defaults,
    // which the user must not take for the ones they had entered.
    ::PostMessage(m_pViewWindow->m_hWnd, CCompanionViewWindow::kKeptSettingsMessage, 0, 0);
    return true;
}

bool CjovCompanionApp::CreateDocument() {
    auto thread = m_seams.makeDataThread ? m_seams.makeDataThread(*m_pOptions)
                                         : std::make_unique<CCompDataThread>(*m_pOptions);
    if (!thread) return false;
    m_pDataThread = std::move(thread);
    m_pRecords = std::make_unique<CDataThreadRecordSource>(*m_pDataThread);
    m_pMainFrame = std::make_unique<CMainFrame>(*m_pOptions, Window(), Dialogs());
    if (!m_pMainFrame->Create()) return false;
    m_pView = std::make_unique<CjovCompanionView>(*m_pOptions, *m_pRecords, *m_pMainFrame);
    m_pView->SetGridTheme(m_pGridTheme.get());
    m_pDoc = std::make_unique<CjovCompanionDoc>(*m_pView, *m_pMainFrame);
    m_pViewWindow = std::make_unique<CCompanionViewWindow>(
        *m_pView, [this](const CString& text) { m_pMainFrame->ShowError(text); });
    if (!m_pViewWindow->Create()) return false;
    m_pMainFrame->Attach(*m_pView, *m_pDoc, m_pViewWindow->m_hWnd);
    return true;
}

bool CjovCompanionApp::ProcessShellCommand(int argc, const char* const* argv, bool& printPending) {
    CCompanionCommandLineInfo info;
    ParseCompanionCommandLine(info, argc, argv);
    switch (info.m_nShellCommand) {
        case CCommandLineInfo::AppRegister:
            // Written above; the program ends.
            return false;
        case CCommandLineInfo::AppUnregister:
            UnregisterCompanionFileType();
            return false;
        case CCommandLineInfo::FileOpen:
        case CCommandLineInfo::FilePrint:
        case CCommandLineInfo::FilePrintTo:
            // A new, empty document first; the file follows once the data thread runs.
            m_strPendingFile = info.m_strFileName;
            printPending = info.m_nShellCommand != CCommandLineInfo::FileOpen;
            break;
        default:
            break;
    }
    if (!m_pDoc->OnNewDocument()) return false;
    m_pMainFrame->UpdateTitle();
    return true;
}

bool CjovCompanionApp::StartDataThread() {
    if (!m_pDataThread->CreateThread(CREATE_SUSPENDED)) return false;
    // The thread tells its first pass to the view only once it knows the view.
    m_pDataThread->SetNotifyWindow(m_pViewWindow->m_hWnd);
    m_pViewWindow->SetDataThread(m_pDataThread.get());
    m_pDataThread->ResumeThread();
    return true;
}

void CjovCompanionApp::PrintActiveGrid() {
    if (CBCGGridPFolio* grid = m_pView->GetTabGrid(m_pView->GetActiveTab()))
        Dialogs().Print(cmd::kPrint, *grid);
}

// The loop and shutdown.

int CjovCompanionApp::Run() { return m_seams.runMessageLoop ? m_seams.runMessageLoop() : RunPlatformLoop(); }

int CjovCompanionApp::ExitInstance() {
    // The frame's window is gone by now, and the grids with it, while their records still live.
    if (m_pView) m_pView->RemoveAllTabs();
    if (m_pDataThread) {
        if (!m_pDataThread->Stop(CCompDataThread::kStopWaitMs)) {
            // A pass still waits for an engine that does not answer: the thread keeps using its
            // object, its records and the settings, so none of them may go. The process ends
            // around them.
            if (m_pViewWindow) m_pViewWindow->SetDataThread(nullptr);
            m_pDataThread->SetNotifyWindow(nullptr);
            (void)m_pDataThread.release();
            (void)m_pOptions.release();
            (void)m_pGridColors.release();
        }
        m_pDataThread.reset();
    }
    FreeProcessObjects();
    if (m_bOleStarted) {
        AfxOleTerm();
        m_bOleStarted = false;
    }
    return 0;
}

void CjovCompanionApp::FreeProcessObjects() {
    m_pViewWindow.reset();
    m_pDoc.reset();
    m_pView.reset();
    m_pMainFrame.reset();
    m_pRecords.reset();
    if (m_pOptions) m_pOptions->SetGridColorSet(nullptr);
    m_pOptions.reset();
    m_pGridTheme.reset();
    m_pGridColors.reset();
}

// Commands.

bool CjovCompanionApp::HandlesCommand(UINT id) const {
    if (!m_pDoc) return false;
    switch (id) {
        case cmd::kFileNew:
        case cmd::kFileOpen:
        case cmd::kPrintSetup:
        case cmd::kAppAbout:
        case cmd::kAppExit:
        case cmd::kHelpTopics:
            return true;
        default:
            return id >= cmd::kRecentFileFirst && id < cmd::kRecentFileFirst + cmd::kRecentFileCount;
    }
}

CCommandState CjovCompanionApp::GetCommandState(UINT id) const {
    if (m_pMainFrame && m_pMainFrame->HandlesCommand(id)) return m_pMainFrame->GetCommandState(id);
    if (!HandlesCommand(id)) return {};
    if (id >= cmd::kRecentFileFirst && id < cmd::kRecentFileFirst + cmd::kRecentFileCount)
        return {id - cmd::kRecentFileFirst < m_pDoc->GetRecentFiles().size(), false};
    return {true, false};
}

bool CjovCompanionApp::OnCommand(UINT id) {
    if (m_pMainFrame && m_pMainFrame->HandlesCommand(id)) return m_pMainFrame->OnCommand(id);
    if (!HandlesCommand(id)) return false;
    if (!GetCommandState(id).enabled) return true;
    switch (id) {
        case cmd::kFileNew:
            OnFileNew();
            break;
        case cmd::kFileOpen:
            OnFileOpen();
            break;
        case cmd::kPrintSetup:
            Dialogs().RunPrintSetup();
            break;
        case cmd::kAppAbout:
            OnAppAbout();
            break;
        case cmd::kHelpTopics:
            OnHelpTopics();
            break;
        case cmd::kAppExit:
            OnAppExit();
            break;
        default: {
            // A copy: opening the file reorders the list.
            const CString path = m_pDoc->GetRecentFiles()[id - cmd::kRecentFileFirst];
            OpenDocumentFile(path);
            break;
        }
    }
    return true;
}

bool CjovCompanionApp::SaveModified() {
    if (!m_pDoc->IsModified()) return true;
    CString question;
    question.Format(kAskToSaveText, m_pDoc->GetTitle().GetString());
    switch (Dialogs().MessageBox(question, MB_YESNOCANCEL | MB_ICONEXCLAMATION)) {
        case IDYES: {
            std::optional<CString> path;
            if (!m_pDoc->GetPathName().IsEmpty()) path = m_pDoc->GetPathName();
            return m_pDoc->DoSave(
                path, true, [this](const CString& proposed) { return Dialogs().ChooseSavePath(proposed); });
        }
        case IDNO:
            return true;
        default:
            return false;
    }
}

void CjovCompanionApp::OnFileNew() {
    if (!SaveModified()) return;
    m_pDoc->OnNewDocument();
    m_pMainFrame->UpdateTitle();
}

void CjovCompanionApp::OnFileOpen() {
    const std::optional<CString> path = Dialogs().ChooseOpenPath();
    if (path) OpenDocumentFile(*path);
}

bool CjovCompanionApp::OpenDocumentFile(const CString& path) {
    if (!m_pDoc || !SaveModified()) return false;
    const bool opened = m_pDoc->OnOpenDocument(path);
    m_pMainFrame->UpdateTitle();
    return opened;
}

void CjovCompanionApp::OnAppAbout() {
    CAboutDlg about;
    Dialogs().RunAbout(about);
}

void CjovCompanionApp::OnHelpTopics() {
    // The page need not exist: the browser says so.
    OpenBrowserAddress(CString(jov::WidePath(m_helpFile)));
}

void CjovCompanionApp::OnAppExit() {
    if (!SaveModified()) return;
    Window().Close();
    ::PostQuitMessage(0);
}
