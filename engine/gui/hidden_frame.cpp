#include "engine/gui/hidden_frame.h"

#include "common/options/settings_counters.h"
#include "engine/core/status_log_map.h"
#include "engine/core/status_logs.h"
#include "engine/gui/gui_messages.h"
#include "engine/gui/gui_thread.h"
#include "engine/gui/tray_menu.h"
#include "engine/options/global_options.h"
#include "engine/router/global_doc.h"
#include "platform/ui/keyboard.h"
#include "platform/ui/toolkit.h"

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
ON_MESSAGE(WM_JOV_TRAY_NOTIFY, OnTrayNotify)
END_MESSAGE_MAP()

namespace {

constexpr LPARAM kHistoricQueued = 998;
constexpr LPARAM kSourceReload = 999;
// The tray icon's mouse messages; a hot key arrives as a right click.
constexpr LPARAM kLeftButtonUp = 514;
constexpr LPARAM kLeftDoubleClick = 515;
constexpr LPARAM kRightButtonUp = 517;
constexpr WPARAM kHotkeyTrayMenu = 1919;
constexpr WPARAM kFirstHotkeyCode = 1920;
constexpr WPARAM kLastHotkeyCode = 1930;

bool KeyDown(int virtualKey) { return (jov::ui::GetAsyncKeyState(virtualKey) & 0x8000) != 0; }

}  // namespace

const std::array<CHiddenFrame::HotkeyCode, 11> CHiddenFrame::kHotkeys = {{{'Q', 1919},
                                                                           {'E', 1922},
                                                                           {'S', 1921},
                                                                           {'N', 1923},
                                                                           {'F', 1924},
                                                                           {'R', 1926},
                                                                           {'X', 1927},
                                                                           {'M', 1928},
                                                                           {'C', 1925},
                                                                           {'P', 1929},
                                                                           {'Z', 1930}}};

CHiddenFrame::CHiddenFrame(CGuiThread* thread) : m_pThread(thread) {}

CHiddenFrame::~CHiddenFrame() {
    if (m_pThread) m_pThread->OnFrameGone();
}

BOOL CHiddenFrame::LoadFrame() { return Create(L"jovEng1"); }

int CHiddenFrame::OnCreate() {
    m_trayIcon.Initialise(m_hWnd);
    SetTimer(kTimerId, kTimerMs);
    // The callbacks run on the listener's thread: they only post to this window.
    const HWND window = m_hWnd;
    for (const HotkeyCode& hotkey : kHotkeys) {
        int index = 0;
        m_hotkeys.AddHotkey(hotkey.key, [window, code = hotkey.code](std::int64_t) -> long {
            ::PostMessage(window, WM_JOV_TRAY_NOTIFY, code, kRightButtonUp);
            return 0;
        }, &index);
    }
    // Hot keys need the display; without one the engine runs headless and says so once.
    if (jov::ui::ToolkitRunning()) m_hotkeys.Start();
    if (m_hotkeys.HasListenerThread())
        AddStatusLine(kMainStatusLog, L"Global hot keys: Ctrl+Alt+Shift with Q, E, S, N, F, R, X, M, C, P or Z.");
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

CjovBCGPDockingControlBar* CHiddenFrame::GetFloatingWindow(FloatingSlot slot) const {
    return m_floating[static_cast<std::size_t>(slot)].get();
}

void CHiddenFrame::SetFloatingWindow(FloatingSlot slot, std::unique_ptr<CjovBCGPDockingControlBar> window) {
    m_floating[static_cast<std::size_t>(slot)] = std::move(window);
}

void CHiddenFrame::ApplyGridColorsToAllWindows() {
    for (FloatingSlot slot : kGridColorOrder)
        if (CjovBCGPDockingControlBar* window = GetFloatingWindow(slot)) window->ApplyGridColors();
}

void CHiddenFrame::OnClose() {
    // The tray menu's loop runs inside one of this frame's handlers: the frame closes once the
    // menu has closed and that handler has returned.
    if (const jov::ui::PopupMenu* menu = m_pOpenTrayMenu.load()) {
        menu->Dismiss();
        PostMessage(WM_CLOSE);
        return;
    }
    // The stock manager's grids hold database cursors: they go before its window.
    if (CjovBCGPDockingControlBar* manager = GetFloatingWindow(FloatingSlot::StockManager); manager && manager->m_hWnd) {
        if (auto* cursors = dynamic_cast<ICursorOwner*>(manager)) cursors->ReleaseCursors();
        manager->DestroyWindow();
    }
    for (FloatingSlot slot : kFloatingCloseOrder)
        if (CjovBCGPDockingControlBar* window = GetFloatingWindow(slot); window && window->m_hWnd)
            window->DestroyWindow();
    // The frame goes last, which ends the GUI thread's message loop (it is the thread's main
    // window).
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

LRESULT CHiddenFrame::OnTrayNotify(WPARAM wParam, LPARAM lParam) {
    m_lastTrayCode.store(wParam);
    m_lastTrayMouse.store(lParam);
    m_nTrayNotifications.fetch_add(1);
    if (wParam == kHotkeyTrayMenu) {
        ShowTrayMenu(true);
        return 0;
    }
    // The other hot keys' actions and the icon's clicks open the engine's windows once those
    // exist.
    if (wParam >= kFirstHotkeyCode && wParam <= kLastHotkeyCode) return 1;
    switch (lParam) {
        case kRightButtonUp:
            ShowTrayMenu(false);
            return 1;
        case kLeftButtonUp:
        case kLeftDoubleClick:
            return 1;
        default:
            return 0;
    }
}

void CHiddenFrame::ShowTrayMenu(bool byHotkey) {
    CGlobalOptions* options = GetGlobalOptions();
    CGlobalDoc* doc = options ? options->GetGlobalDoc() : nullptr;
    // One menu at a time; none before the engine's document exists.
    if (!doc || m_pOpenTrayMenu.load()) return;
    TrayMenuRequest request;
    request.byHotkey = byHotkey;
    request.programInfoSent = m_bProgramInfoSent;
    request.ctrlAndAltDown = KeyDown(jov::ui::VK_CONTROL) && KeyDown(jov::ui::VK_MENU);
    jov::ui::PopupMenu menu;
    BuildTrayMenu(menu, *options, *doc, request);
    m_pOpenTrayMenu.store(&menu);
    m_nTrayMenusShown.fetch_add(1);
    // The picked item's command reaches this frame before Track returns.
    menu.Track(m_hWnd, jov::ui::GetCursorPos());
    m_pOpenTrayMenu.store(nullptr);
}

BOOL CHiddenFrame::OnCommand(WPARAM wParam, LPARAM lParam) {
    m_nLastCommand.store(static_cast<UINT>(wParam & 0xffff));
    return CFrameWnd::OnCommand(wParam, lParam);
}

LRESULT CHiddenFrame::OnShowStatusPage(WPARAM, LPARAM) {
    // The Status window opens on the source's page once it exists.
    return 0;
}

void CHiddenFrame::PostNcDestroy() { delete this; }
