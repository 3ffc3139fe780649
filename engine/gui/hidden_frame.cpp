#include "engine/gui/hidden_frame.h"

#include "common/options/settings_counters.h"
#include "engine/gui/gui_messages.h"
#include "engine/options/global_options.h"
#include "engine/router/global_doc.h"
#include "platform/win/app.h"

IMPLEMENT_DYNCREATE(CHiddenFrame, CFrameWnd)

BEGIN_MESSAGE_MAP(CHiddenFrame, CFrameWnd)
    ON_MESSAGE(WM_CREATE, OnCreateMessage)
    ON_WM_TIMER()
    ON_WM_CLOSE()
    ON_COMMAND(ID_JOV_APP_EXIT, OnEngineExit)
    ON_MESSAGE(WM_JOV_TRAY_STATUS, OnTrayStatus)
    ON_MESSAGE(WM_JOV_SOURCE_CHANGED, OnSourceChanged)
    ON_MESSAGE(WM_JOV_DIALOG_CLOSED, OnDialogClosed)
END_MESSAGE_MAP()

namespace {

constexpr LPARAM kHistoricQueued = 998;
constexpr LPARAM kSourceReload = 999;

}  // namespace

CHiddenFrame::CHiddenFrame() = default;

CHiddenFrame::~CHiddenFrame() = default;

BOOL CHiddenFrame::LoadFrame() { return Create(L"jovEng1", nullptr, 0); }

int CHiddenFrame::OnCreate() {
    SetTimer(kTimerId, kTimerMs);
    return 0;
}

void CHiddenFrame::OnTimer(UINT_PTR nIDEvent) {
    if (nIDEvent != kTimerId || m_bTimerBusy) return;
    m_bTimerBusy = true;
    m_nTimerTicks.fetch_add(1);
    // The live windows refresh themselves here once they exist; nothing runs while the global
    // document is missing or stopping.
    m_bTimerBusy = false;
}

void CHiddenFrame::OnClose() {
    // The floating windows close here once they exist; then the frame goes, which ends the GUI
    // thread's message loop (it is the thread's main window).
    DestroyWindow();
}

void CHiddenFrame::OnEngineExit() {
    // The Exit command belongs to the application, whose documents live on its own thread.
    if (CWinApp* app = AfxGetApp(); app && app->m_pMainWnd && app->m_pMainWnd->m_hWnd)
        ::PostMessage(app->m_pMainWnd->m_hWnd, WM_COMMAND, ID_JOV_APP_EXIT, 0);
}

LRESULT CHiddenFrame::OnTrayStatus(WPARAM, LPARAM) {
    // The tray icon takes the status once it exists.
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

LRESULT CHiddenFrame::OnDialogClosed(WPARAM, LPARAM) { return 0; }

void CHiddenFrame::PostNcDestroy() { delete this; }
