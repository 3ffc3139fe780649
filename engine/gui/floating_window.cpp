#include "engine/gui/floating_window.h"

#include <algorithm>

#include "platform/ui/floating_cascade.h"
#include "platform/ui/keyboard.h"
#include "platform/win/app.h"

BEGIN_MESSAGE_MAP(CjovBCGPDockingControlBar, CWnd)
ON_WM_DESTROY()
ON_COMMAND(kSortAscendingCommand, OnSortAscending)
END_MESSAGE_MAP()

namespace {

bool KeyIsDown(int virtualKey) { return (jov::ui::GetAsyncKeyState(virtualKey) & 0x8000) != 0; }

}  // namespace

CjovBCGPDockingControlBar::CjovBCGPDockingControlBar() { m_wndToolBar.SetOwner(this); }

CjovBCGPDockingControlBar::~CjovBCGPDockingControlBar() {
    if (m_hWnd) DestroyWindow();
}

bool CjovBCGPDockingControlBar::CreateFloating(const CString& caption, CWnd* parent, UINT commandId,
                                               const RECT& rect, const CString& stateName) {
    m_strStateName = stateName;
    CString stored;
    if (!m_strStateName.IsEmpty())
        if (CWinApp* app = AfxGetApp())
            stored = app->GetProfileString(m_strStateName, CFloatingPlacement::kValueName);
    const CFloatingPlacement placement = CFloatingPlacement::FromText(stored, rect);
    if (!Create(caption, parent, commandId)) return false;
    m_wndToolBar.SetParent(parent);
    jov::ui::FloatingFrame::Events events;
    events.onClose = [this] { OnBeforeClose(); };
    events.onRollState = [this] { OnRollState(); };
    events.onFocus = [this] { OnSetFocus(); };
    events.onKeyDown = [this](unsigned key) {
        MSG msg{m_hWnd, WM_KEYDOWN, key, 0, 0};
        return PreTranslateMessage(&msg) != FALSE;
    };
    // Made hidden: the window's first size may depend on what its children show.
    if (!m_miniFrame.Create(caption, placement.rect, std::move(events), false)) {
        DestroyWindow();
        return false;
    }
    m_miniFrame.SetPinned(placement.pinned == 1);
    if (GetBody().IsSet()) CreateFaces();
    m_miniFrame.Place(stored.IsEmpty() ? FirstPlace(rect) : placement.rect);
    OnFrameCreated();
    m_miniFrame.Show(true);
    if (GetBody().IsSet()) m_miniFrame.LayOutBody();
    return true;
}

RECT CjovBCGPDockingControlBar::FirstPlace(const RECT& openerRect) {
    const SIZE size =
        GetFirstSize(SIZE{openerRect.right - openerRect.left, openerRect.bottom - openerRect.top});
    const RECT wanted{openerRect.left, openerRect.top, openerRect.left + size.cx, openerRect.top + size.cy};
    return jov::ui::CascadeFrame(wanted, jov::ui::FloatingFrame::GetShownFrames(&m_miniFrame),
                                 m_miniFrame.GetWorkArea());
}

void CjovBCGPDockingControlBar::CreateFaces() {
    if (!m_wndToolBar.GetButtons().empty() && !m_wndToolBar.IsCreated()) m_wndToolBar.Create(GetBody());
}

BOOL CjovBCGPDockingControlBar::CreateToolBar(UINT resourceId) {
    if (!m_wndToolBar.LoadToolBar(resourceId)) return FALSE;
    m_wndToolBar.SetOwner(this);
    if (GetBody().IsSet()) m_wndToolBar.Create(GetBody());
    return TRUE;
}

template <class Control>
Control* CjovBCGPDockingControlBar::FindToolbarControl(UINT commandId) const {
    for (const CToolBarBCGjov::Button& button : m_wndToolBar.GetButtons())
        if (auto* control = dynamic_cast<Control*>(button.control); control && control->m_nID == commandId)
            return control;
    return nullptr;
}

CBCGPToolbarComboBoxButton* CjovBCGPDockingControlBar::FindToolbarComboBox(UINT commandId) const {
    return FindToolbarControl<CBCGPToolbarComboBoxButton>(commandId);
}

CBCGPToolbarDateTimeCtrl* CjovBCGPDockingControlBar::FindToolbarDateTime(UINT commandId) const {
    return FindToolbarControl<CBCGPToolbarDateTimeCtrl>(commandId);
}

SIZE CjovBCGPDockingControlBar::AreaUnderToolBar() {
    SIZE size = GetMiniFrame().GetBodySize();
    size.cy = std::max<LONG>(0, size.cy - m_wndToolBar.GetView().GetHeight());
    return size;
}

void CjovBCGPDockingControlBar::ApplyGridColors() {
    for (CjovBCGPGridCtrl* grid : m_grids)
        if (grid) grid->ApplyColorTheme();
}

BOOL CjovBCGPDockingControlBar::PreTranslateMessage(MSG* pMsg) {
    if (pMsg->message == WM_KEYDOWN) {
        const bool control = KeyIsDown(jov::ui::VK_CONTROL);
        const WPARAM key = pMsg->wParam;
        if (control && key == static_cast<WPARAM>(jov::ui::VK_TAB)) {
            ActivateNextTab(KeyIsDown(jov::ui::VK_SHIFT));
            return TRUE;
        }
        struct Shortcut {
            WPARAM key;
            bool enabled;
            void (CjovBCGPDockingControlBar::*operation)();
        };
        const Shortcut shortcuts[] = {{'D', m_bCtrlDEnabled, &CjovBCGPDockingControlBar::ClearLog},
                                      {'L', m_bCtrlLEnabled, &CjovBCGPDockingControlBar::CopyLog},
                                      {'P', m_bCtrlPEnabled, &CjovBCGPDockingControlBar::PauseLog},
                                      {'R', m_bCtrlREnabled, &CjovBCGPDockingControlBar::RequeryAll},
                                      {'S', m_bCtrlSEnabled, &CjovBCGPDockingControlBar::AddSymbols}};
        for (const Shortcut& shortcut : shortcuts)
            if (key == shortcut.key && control && shortcut.enabled) {
                (this->*shortcut.operation)();
                return TRUE;
            }
    }
    return CWnd::PreTranslateMessage(pMsg);
}

BOOL CjovBCGPDockingControlBar::OnCommand(WPARAM wParam, LPARAM lParam) {
    const UINT id = LOWORD(wParam);
    const int code = HIWORD(wParam);
    // A menu item or an accelerator is a plain command; a control sends its notification code.
    const bool plain = lParam == 0 && code <= 1;
    AFX_CMDHANDLERINFO handler{};
    CWnd* parent = GetParent();
    if (!parent || OnCmdMsg(id, plain ? CN_COMMAND : code, nullptr, &handler))
        return CWnd::OnCommand(wParam, lParam);
    return parent->OnCommand(wParam, lParam);
}

void CjovBCGPDockingControlBar::OnPressCloseButton() { m_miniFrame.PressClose(); }

void CjovBCGPDockingControlBar::OnRollState() {
    if (m_miniFrame.IsRolledUp()) OnBeforeClose();
}

void CjovBCGPDockingControlBar::SavePlacement() {
    CFloatingPlacement placement;
    placement.rect = m_miniFrame.GetWindowRect();
    placement.pinned = m_miniFrame.IsPinned() ? 1 : 0;
    const int heightBeforeRollUp = m_miniFrame.IsPinned() ? 0 : m_miniFrame.GetHeightBeforeRollUp();
    placement.visible = m_miniFrame.IsVisible() ? 1 : 0;
    if (m_strStateName.IsEmpty()) return;
    // A rolled-up window stores its unrolled height.
    if (heightBeforeRollUp != 0) placement.rect.bottom = placement.rect.top + heightBeforeRollUp;
    if (CWinApp* app = AfxGetApp())
        app->WriteProfileString(m_strStateName, CFloatingPlacement::kValueName, placement.ToText());
}

void CjovBCGPDockingControlBar::OnDestroy() {
    if (m_miniFrame.IsCreated()) {
        SavePlacement();
        // The children of the body go before the frame that holds them.
        m_wndToolBar.GetView().Destroy();
        m_miniFrame.Destroy();
    }
}
