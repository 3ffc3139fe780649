#include "engine/gui/gui_thread.h"

#include "engine/core/thread_name.h"
#include "engine/gui/gui_messages.h"
#include "engine/gui/hidden_frame.h"
#include "engine/options/data_folders.h"
#include "engine/options/global_options.h"
#include "engine/router/global_doc.h"
#include "platform/win/app.h"
#include "platform/win/crash_handler.h"
#include "platform/win/single_lock.h"

IMPLEMENT_DYNCREATE(CGuiThread, CWinThread)

BEGIN_MESSAGE_MAP(CGuiThread, CWinThread)
    ON_THREAD_MESSAGE(WM_TIMER, OnTimerTick)
    ON_THREAD_MESSAGE(WM_JOV_PASS, OnPassRequest)
END_MESSAGE_MAP()

namespace {

constexpr int kCrashReporting = 139;
constexpr int kDeleteDataOnExit = 176;
constexpr int kDeleteDataNextExit = 233;
constexpr int kDeleteDataOnExitAlways = 177;
constexpr int kDeleteDataFilesOnOpen = 150;
constexpr int kDataFolder = 22;
constexpr int kPreviousDataFolder = 23;

}  // namespace

CGuiThread::CGuiThread() = default;

CGuiThread::~CGuiThread() { delete m_pDocument.exchange(nullptr); }

BOOL CGuiThread::InitInstance() {
    auto* frame = new CHiddenFrame;
    if (!frame->LoadFrame()) {
        delete frame;
        return FALSE;
    }
    m_hFrameWnd = frame->m_hWnd;
    // The application deletes this object once the thread has ended.
    m_bAutoDelete = FALSE;
    SetThreadName(GetCurrentThreadId(), "GUI Thread");
    CGlobalOptions* options = GetGlobalOptions();
    if (options && options->GetLongOption(kCrashReporting) == 1) jov::win::InstallCrashHandlerOnCurrentThread();
    m_pMainWnd = frame;
    if (m_nTimerId) ::KillTimer(nullptr, m_nTimerId);
    m_nTimerId = ::SetTimer(nullptr, 0, kTimerMs, nullptr);
    m_pFrame.store(frame);
    return TRUE;
}

int CGuiThread::ExitInstance() {
    CGlobalOptions* options = GetGlobalOptions();
    if (CGlobalDoc* doc = m_pDocument.exchange(nullptr)) {
        doc->StopThreads();
        delete doc;
        if (options) {
            if (options->GetLongOption(kDeleteDataOnExit) == 1 || options->GetLongOption(kDeleteDataNextExit) == 1 ||
                options->GetLongOption(kDeleteDataOnExitAlways) == 1) {
                options->SetLongOption(kDeleteDataFilesOnOpen, 1);
                jov::options::DeleteDatabaseFiles(options->GetStringOption(kDataFolder),
                                                  options->GetStringOption(kPreviousDataFolder));
            }
            jov::options::TidyDataFolders(
                false, [options](int id) { return options->GetLongOption(id); },
                [options](int id) { return options->GetStringOption(id); },
                [options](int id, int value) { return options->SetLongOption(id, value); });
        }
    }
    if (m_nTimerId) {
        ::KillTimer(nullptr, m_nTimerId);
        m_nTimerId = 0;
    }
    m_pMainWnd = nullptr;
    if (CWinApp* app = AfxGetApp(); app && app->m_hThread && app->m_pMainWnd && app->m_pMainWnd->m_hWnd)
        ::PostMessage(app->m_pMainWnd->m_hWnd, WM_COMMAND, ID_APP_EXIT, 0);
    if (options && options->GetLongOption(kCrashReporting) == 1) jov::win::UninstallCrashHandlerFromCurrentThread();
    return CWinThread::ExitInstance();
}

void CGuiThread::OnTimerTick(WPARAM, LPARAM) { RunPass(); }

void CGuiThread::OnPassRequest(WPARAM, LPARAM) { RunPass(); }

void CGuiThread::RequestStop() {
    m_bQuitRequested.store(true);
    PostThreadMessageOnce(WM_JOV_PASS, 0, 0);
}

void CGuiThread::RunPass() {
    if (m_bPassRunning) return;
    m_bPassRunning = true;
    if (!m_bQuitRequested.load()) {
        // Keep the windows hidden.
        if (CHiddenFrame* frame = m_pFrame.load(); frame && ::IsWindow(m_hFrameWnd) && frame->IsWindowVisible())
            frame->ShowWindow(SW_HIDE);
        // The broker sign-ins finish here once their dialogs and clients exist.
        m_bTdaReminderPending = false;
    }
    if (m_bQuitRequested.load()) ::PostQuitMessage(0);
    m_bPassRunning = false;
}

void CGuiThread::SetDisplaySettings(const int (&values)[CFrameDisplayBlock::kValueCount], int connectionId) {
    CSingleLock lock(&m_displayLock, TRUE);
    for (int i = 0; i < CFrameDisplayBlock::kValueCount; ++i) m_display.values[i] = values[i];
    m_display.connectionId = connectionId;
    ++m_display.updates;
}

CFrameDisplayBlock CGuiThread::GetDisplaySettings() {
    CSingleLock lock(&m_displayLock, TRUE);
    return m_display;
}
