#include "engine/gui/tray_icon.h"

#include "engine/gui/gui_messages.h"
#include "engine/router/global_doc.h"
#include "engine/settings/global_options.h"

namespace {

constexpr int kRetrievalPaused = 42;
constexpr int kLastConnectFailed = 43;

bool RetrievalPaused() {
    CGlobalOptions* options = GetGlobalOptions();
    return options && options->GetLongOption(kRetrievalPaused) == 1;
}

void SetLastConnectFailed(int failed) {
    if (CGlobalOptions* options = GetGlobalOptions()) options->SetLongOption(kLastConnectFailed, failed);
}

}  // namespace

CTrayIcon2::~CTrayIcon2() {
    // The icon leaves the notification area before the object goes.
    if (m_face) m_face->Remove();
    m_bShown = false;
}

void CTrayIcon2::Initialise(HWND window) {
    m_hWnd = window;
    m_face = std::make_unique<jov::ui::TrayIcon>(window, WM_JOV_TRAY_NOTIFY, kIconId);
    Show(kIconRunning, L"JOV Initializing");
}

void CTrayIcon2::Show(UINT icon, const CString& tip) {
    m_nIcon = icon;
    // An empty tip leaves the one shown; a tip holds at most 127 characters.
    if (!tip.IsEmpty()) m_strTip = tip.Left(kTipLimit);
    m_bShown = true;
    if (m_face) m_face->Show(icon, m_strTip);
}

CString CTrayIcon2::HistoricText() const {
    if (m_nHistoricUpToDate == 1) return L"Historic: Up To Date";
    CGlobalDoc* doc = GetGlobalDocument();
    int updated = 0, toUpdate = 0;
    if (doc && !doc->IsStopping() && doc->m_pHistoric &&
        doc->m_pHistoric->GetUpdateProgress(updated, toUpdate)) {
        CString text;
        text.Format(L"Historic: %d of %d Updated", updated, toUpdate);
        return text;
    }
    return L"Historic: Not Up To Date";
}

void CTrayIcon2::Refresh() {
    ++m_nRefreshes;
    const CString running = L"jov2 26.1.1 (64) Running";
    CString tip;
    UINT icon = kIconRunning;
    switch (m_nState) {
        case 2:
            tip.Format(L"%s\n%s\n%s", running.GetString(), L"Last Connect: OK", HistoricText().GetString());
            icon = m_nHistoricUpToDate == 1 ? kIconRunning : kIconRunningBehind;
            break;
        case 3:
            tip.Format(L"%s\n%s\n%s", running.GetString(), L"Last Connect: Failed",
                       HistoricText().GetString());
            icon = m_nHistoricUpToDate == 1 ? kIconFailed : kIconFailedBehind;
            break;
        case 5:
            tip = L"JOV2 Data Retrieval Paused";
            icon = kIconPaused;
            break;
        case 7:
            tip = running;
            break;
        default:
            break;  // no state yet: the tip shown stays
    }
    Show(icon, tip);
}

void CTrayIcon2::SetStatus(WPARAM, LPARAM lParam) {
    switch (lParam) {
        case 0:
            m_nHistoricUpToDate = 0;
            Refresh();
            break;
        case 1:
            if (m_nHistoricUpToDate == 1) break;
            m_nHistoricUpToDate = 1;
            Refresh();
            break;
        case 2:
            SetLastConnectFailed(0);
            if (RetrievalPaused() || m_nState == 2) break;
            m_nState = 2;
            Refresh();
            break;
        case 3:
            SetLastConnectFailed(1);
            if (RetrievalPaused() || m_nState == 3) break;
            m_nState = 3;
            Refresh();
            break;
        case 5:
        case 7:
            if (m_nState == static_cast<int>(lParam)) break;
            m_nState = static_cast<int>(lParam);
            Refresh();
            break;
        case 6:
            Refresh();
            break;
        default:
            break;
    }
}
