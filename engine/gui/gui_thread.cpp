#include "engine/gui/gui_thread.h"

#include <cmath>
#include "engine/gui/broker_sign_ins.h"
#include "engine/gui/sign_in/sign_in_state.h"

#include "engine/core/status_log_map.h"
#include "engine/core/status_logs.h"
#include "engine/core/thread_name.h"
#include "engine/gui/gui_messages.h"
#include "engine/gui/hidden_frame.h"
#include "engine/net/port_listener_thread.h"
#include "engine/providers/tda/tda_connect_2019.h"
#include "engine/router/global_doc.h"
#include "engine/settings/global_options.h"
#include "platform/ui/toolkit.h"
#include "platform/win/app.h"
#include "platform/win/clock.h"
#include "platform/win/crash_handler.h"
#include "platform/win/single_lock.h"

IMPLEMENT_DYNCREATE(CGuiThread, CWinThread)

BEGIN_MESSAGE_MAP(CGuiThread, CWinThread)
ON_THREAD_MESSAGE(WM_TIMER, OnTimerTick)
ON_THREAD_MESSAGE(WM_JOV_PASS, OnPassRequest)
ON_THREAD_MESSAGE(WM_JOV_RUN_TASKS, OnRunTasks)
END_MESSAGE_MAP()

namespace {

constexpr int kCrashReporting = 139;
constexpr int kDeleteDataOnExit = 176;
constexpr int kDeleteDataNextExit = 233;
constexpr int kDeleteDataOnExitAlways = 177;
constexpr int kDeleteDataFilesOnOpen = 150;
constexpr int kTdaValidTill = 272;     // TDAVALR: the last day the TD Ameritrade sign-in is valid
constexpr int kTdaReminderDays = 343;  // TDA_SHOW_LOGIN_REMINDER

bool CrashReportingOn(const CGlobalOptions* options) {
    return options && options->GetLongOption(kCrashReporting) == 1;
}

}  // namespace

CGuiThread::CGuiThread() : m_tasks(std::make_shared<CGuiTaskQueue>()) {}

CGuiThread::~CGuiThread() {
    delete m_pDocument.exchange(nullptr);
    delete m_pStoppedDocument;
}

BOOL CGuiThread::InitInstance() {
    m_tasks->Attach(m_nThreadID, WM_JOV_RUN_TASKS);
    // The toolkit takes this thread as its own: the windows live here, other threads post.
    const jov::ui::ToolkitStart toolkit = jov::ui::StartToolkit();
    m_bToolkit = toolkit == jov::ui::ToolkitStart::Started;
    if (!m_bToolkit) {
        CString line = jov::ui::DescribeToolkitStart(toolkit);
        line += toolkit == jov::ui::ToolkitStart::AlreadyRunning ? L": no windows on this one."
                                                                 : L": the engine runs without windows.";
        AddStatusLine(kMainStatusLog, line);
    }
    auto* frame = new CHiddenFrame(this);
    if (!frame->LoadFrame()) {
        delete frame;
        return FALSE;
    }
    m_hFrameWnd.store(frame->m_hWnd);
    // The application deletes this object once the thread has ended.
    m_bAutoDelete = FALSE;
    if (CrashReportingOn(GetGlobalOptions())) jov::win::InstallCrashHandlerOnCurrentThread();
    m_pMainWnd = frame;
    if (m_nTimerId) ::KillTimer(nullptr, m_nTimerId);
    m_nTimerId = ::SetTimer(nullptr, 0, kTimerMs, nullptr);
    // Published last: the application goes on as soon as it sees the frame.
    m_pFrame.store(frame);
    return TRUE;
}

void CGuiThread::OnFrameGone() { m_pFrame.store(nullptr); }

int CGuiThread::Run() {
    // Named once the frame is published: the naming's pause keeps no one waiting.
    SetThreadName(GetCurrentThreadId(), "GUI Thread");
    if (!m_bToolkit) return CWinThread::Run();
    int exitCode = jov::ui::RunToolkitLoop([this](MSG& msg) {
        m_msgCur = msg;
        if (!PreTranslateMessage(&m_msgCur)) ::DispatchMessage(&m_msgCur);
    });
    // As the platform's loop does: the exit code of WM_QUIT reaches ExitInstance.
    m_msgCur = MSG{nullptr, WM_QUIT, static_cast<WPARAM>(exitCode), 0, 0};
    return ExitInstance();
}

int CGuiThread::ExitInstance() {
    // Ended by a stop request, the frame still stands: close it as the engine's shutdown does,
    // so that its windows write their placement, the hot keys are released and the icon leaves
    // the tray while this thread still holds the toolkit.
    if (CHiddenFrame* frame = m_pFrame.load(); frame && frame->m_hWnd) frame->SendMessage(WM_CLOSE);
    CGlobalOptions* options = GetGlobalOptions();
    if (CGlobalDoc* doc = m_pDocument.exchange(nullptr)) {
        doc->StopThreads();
        // The application thread may still hold the document for a client's call, which it now
        // answers with nothing; the document goes with this thread object, which that thread
        // deletes.
        m_pStoppedDocument = doc;
        if (options) {
            if (options->GetLongOption(kDeleteDataOnExit) == 1 ||
                options->GetLongOption(kDeleteDataNextExit) == 1 ||
                options->GetLongOption(kDeleteDataOnExitAlways) == 1) {
                options->SetLongOption(kDeleteDataFilesOnOpen, 1);
                options->DeleteDatabaseFiles();
            }
            options->TidyDataFolders(false);
        }
    }
    if (m_nTimerId) {
        ::KillTimer(nullptr, m_nTimerId);
        m_nTimerId = 0;
    }
    // The application's main window lives on the application thread: it gets the exit command
    // as a posted message.
    if (HWND mainWindow = m_hAppMainWnd.load()) ::PostMessage(mainWindow, WM_COMMAND, ID_APP_EXIT, 0);
    // Whatever the option says now (it may have changed, or the options may be gone): a thread
    // must not end on the signal stack it installed.
    jov::win::UninstallCrashHandlerFromCurrentThread();
    // A thread's windows end with it: the hidden frame's object deletes itself as its window goes.
    if (m_pMainWnd && ::IsWindow(m_pMainWnd->m_hWnd)) m_pMainWnd->DestroyWindow();
    // Tasks that come late find the thread gone; the windows they made go with the toolkit.
    m_tasks->Close();
    if (m_bToolkit) {
        // The frame and its windows are gone by now.
        jov::ui::StopToolkit();
        m_bToolkit = false;
    }
    return CWinThread::ExitInstance();
}

void CGuiThread::OnTimerTick(WPARAM, LPARAM) { RunPass(); }

void CGuiThread::OnRunTasks(WPARAM, LPARAM) { m_tasks->RunPending(); }

void CGuiThread::OnPassRequest(WPARAM, LPARAM) {
    m_bPassQueued.store(false);
    RunPass();
}

void CGuiThread::RequestStop() {
    m_bQuitRequested.store(true);
    if (!m_bPassQueued.exchange(true)) PostThreadMessage(WM_JOV_PASS, 0, 0);
}

void CGuiThread::RunPass() {
    if (m_bPassRunning) return;
    m_bPassRunning = true;
    m_nPasses.fetch_add(1);
    if (!m_bQuitRequested.load()) {
        // Keep the windows hidden (the application's main frame hides itself on its thread).
        if (CHiddenFrame* frame = m_pFrame.load(); frame && frame->m_hWnd && frame->IsWindowVisible())
            frame->ShowWindow(SW_HIDE);
        // The broker sign-ins that wait for their redirect are finished here by the broker
        // connections when they exist, and the TD Ameritrade reminder is shown once.
        CGlobalDoc* document = m_pDocument.load();
        IPortListener* listener = document ? document->m_pPortListener : nullptr;
        const auto signedIn = [this](SignInBroker broker) {
            if (m_brokerSignedIn) m_brokerSignedIn(static_cast<int>(broker));
        };
        if (FinishETradeSignIn(listener, m_bETradeVerifierPending)) signedIn(SignInBroker::kETrade);
        if (FinishSchwabSignIn(listener, m_bSchwabCodePending)) signedIn(SignInBroker::kSchwab);
        if (FinishTradierSignIn(listener, m_bTradierCodePending)) signedIn(SignInBroker::kTradier);
        FinishTdaSignIn();
        RemindTdaSignIn();
        if (m_keepCrashReport) m_keepCrashReport();
    }
    if (m_bQuitRequested.load()) ::PostQuitMessage(0);
    m_bPassRunning = false;
}

void CGuiThread::FinishTdaSignIn() {
    if (!m_bTdaCodePending) return;
    CGlobalDoc* doc = m_pDocument.load();
    IPortListener* listener = doc ? doc->m_pPortListener : nullptr;
    auto* thread = listener ? dynamic_cast<CPortListenerThread*>(listener->GetWinThread()) : nullptr;
    if (!thread) return;
    const CString code = thread->WithServer([](const CLocalHttpServer* server) {
        return server && server->Received(CLocalHttpServer::kAuthorizationCode)
                   ? server->CapturedText(CLocalHttpServer::kAuthorizationCode)
                   : CString();
    });
    if (code.IsEmpty() || !jov::sign_in::StateMatches(SignInBroker::kTDAmeritrade, code)) return;
    CTDAConnect2019 client;
    if (!client.RequestTokens(jov::sign_in::WithoutState(code))) return;
    jov::sign_in::EndState(SignInBroker::kTDAmeritrade);
    if (m_tdaSignInSucceeded) m_tdaSignInSucceeded();
    m_bTdaCodePending = false;
}

void CGuiThread::RemindTdaSignIn() {
    if (!m_bTdaReminderPending) return;
    m_bTdaReminderPending = false;
    const CGlobalOptions* options = GetGlobalOptions();
    const std::int32_t lastValidDay = options ? options->GetLongOption(kTdaValidTill) : 0;
    if (lastValidDay <= 0) return;
    const std::int32_t daysLeft = lastValidDay - static_cast<std::int32_t>(std::floor(jov::Clock::OleNow()));
    const std::int32_t reminderDays = options->GetLongOption(kTdaReminderDays);
    if (reminderDays > 0 && daysLeft <= reminderDays && m_openTdaSignIn) m_openTdaSignIn();
}

void CGuiThread::SetDisplaySettings(const std::array<int, CFrameDisplayBlock::kValueCount>& values,
                                    int connectionId) {
    CSingleLock lock(&m_displayLock, TRUE);
    m_display.values = values;
    m_display.connectionId = connectionId;
    ++m_display.copies;
}

CFrameDisplayBlock CGuiThread::GetDisplaySettings() const {
    CSingleLock lock(&m_displayLock, TRUE);
    return m_display;
}
