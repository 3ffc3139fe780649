#include "engine/gui/hidden_frame.h"

#include "common/options/settings_counters.h"
#include "engine/gui/gui_messages.h"
#include "engine/gui/gui_thread.h"
#include "engine/options/global_options.h"
#include "engine/router/global_doc.h"

IMPLEMENT_DYNAMIC(CHiddenFrame, CFrameWnd)

BEGIN_MESSAGE_MAP(CHiddenFrame, CFrameWnd)
ON_MESSAGE(WM_CREATE, OnCreateMessage)
ON_WM_TIMER()
ON_WM_CLOSE()
ON_COMMAND(ID_JOV_APP_EXIT, OnEngineExit)
ON_MESSAGE(WM_JOV_TRAY_STATUS, OnTrayStatus)
ON_MESSAGE(WM_JOV_SOURCE_CHANGED, OnSourceChanged)
ON_MESSAGE(WM_JOV_DIALOG_CLOSED, OnDialogClosed)
ON_MESSAGE(WM_JOV_OPEN_STATUS, OnShowStatusPage)
END_MESSAGE_MAP()

namespace {

constexpr LPARAM kHistoricQueued = 998;
constexpr LPARAM kSourceReload = 999;

}  // namespace

CHiddenFrame::CHiddenFrame(CGuiThread* thread) : m_pThread(thread) {}

CHiddenFrame::~CHiddenFrame() {
    if (m_pThread) m_pThread->OnFrameGone();
}

BOOL CHiddenFrame::LoadFrame() { return Create(L"jovEng1"); }

int CHiddenFrame::OnCreate() {
    m_trayIcon.Initialise(m_hWnd);
    SetTimer(kTimerId, kTimerMs);
    return 0;
}

void CHiddenFrame::OnTimer(UINT_PTR nIDEvent) {
    if (nIDEvent != kTimerId || m_bTimerBusy) return;
    m_bTimerBusy = true;
    m_nTimerTicks.fetch_add(1);
    // The Status window moves its shown log's pending text into its control here, and the
    // brokers' sign-in prompts open, once those windows exist; nothing runs while the global
    // document is missing or stopping.
    m_bTimerBusy = false;
}

void CHiddenFrame::OnClose() {
    // The floating windows close here once they exist; then the frame goes, which ends the GUI
    // thread's message loop (it is the thread's main window).
    DestroyWindow();
}

void CHiddenFrame::OnEngineExit() {
    // The Exit command belongs to the application: the clients' documents live on its thread.
    if (m_pThread)
        if (HWND mainWindow = m_pThread->m_hAppMainWnd.load())
            ::PostMessage(mainWindow, WM_COMMAND, ID_JOV_APP_EXIT, 0);
}

LRESULT CHiddenFrame::OnTrayStatus(WPARAM wParam, LPARAM lParam) {
    m_trayIcon.SetStatus(wParam, lParam);
    return 0;
}

LRESULT CHiddenFrame::OnSourceChanged(WPARAM wParam, LPARAM lParam) {
    CGlobalOptions* options = GetGlobalOptions();
    if (!options) return 1;
    CSettingsCounters& counters = options->GetSettingsCounters();
    if (lParam == kHistoricQueued) counters.AddHistoricalDataChange();
    BumpSettingsCounter(counters, static_cast<int>(wParam));
    if (lParam == kSourceReload) {
        CGlobalDoc* doc = options->GetGlobalDoc();
        if (doc && !doc->IsStopping() && doc->m_pHistoric)
            doc->m_pHistoric->RequestSourceReload(static_cast<int>(wParam));
    }
    return 1;
}

LRESULT CHiddenFrame::OnDialogClosed(WPARAM, LPARAM) {
    // The modeless dialogs clear their pointers here once they exist.
    return 0;
}

LRESULT CHiddenFrame::OnShowStatusPage(WPARAM, LPARAM) {
    // The Status window opens on the source's page once it exists.
    return 0;
}

void CHiddenFrame::PostNcDestroy() { delete this; }
