/*
 * Decides what the main frame's commands, keys and popups do, and leaves the drawing to the window
 * and the modal work to the dialogs. Create builds the bars and the window, and Attach later
 * connects the view and the document; until then the commands that need a view count as not
 * handled. A command passes HandlesCommand, then GetCommandState, and only then reaches its action
 * in OnCommand. The frame also serves as host to the view, the Fields pane and the preferences,
 * which call back into it to show records and totals, delete a row or refresh the grids.
 */
#include "companion/app/main_frame.h"

#include "common/settings/settings_registry.h"
#include "companion/app/command_ids.h"
#include "companion/app/companion_dialogs.h"
#include "companion/app/frame_resources.h"
#include "companion/app/frame_window.h"
#include "companion/core/panes/summary_totals_list.h"
#include "companion/core/settings/global_options_companion.h"
#include "companion/document/companion_doc.h"
#include "companion/document/rename_tab_dialog.h"
#include "companion/preferences/preferences_sheet.h"
#include "platform/win/window.h"

namespace cmd = jov::companion::cmd;
using jov::companion::CApplicationLook;

namespace {

// The workspace's registry section and the value that records the last look applied.
constexpr const wchar_t* kWorkspaceSection = L"Settings";
constexpr const wchar_t* kApplicationLookValue = L"ApplicationLook";

bool IsViewCommand(UINT id) {
    switch (id) {
        case cmd::kAddTab:
        case cmd::kRenameTab:
        case cmd::kEditCopy:
        case cmd::kMoveRowUp:
        case cmd::kMoveRowDown:
        case cmd::kMoveRowToTab:
        case cmd::kUnsort:
        case cmd::kFieldChooser:
            return true;
        default:
            // The range test needs the ids of the four views to be consecutive.
            return id >= cmd::kView1 && id <= cmd::kView4;
    }
}

bool IsPrintCommand(UINT id) {
    return id == cmd::kPrint || id == cmd::kQuickPrint || id == cmd::kPrintPreview;
}

bool IsMoveRowItem(UINT id) { return id >= cmd::kMoveRowToTabFirst && id <= cmd::kMoveRowToTabLast; }

bool IsLook(UINT id) { return id >= cmd::kFirstLook && id <= cmd::kLastLook; }

}  // namespace

// The window and the dialogs are used by reference and must outlive the frame. Nothing is shown
// yet: the window is first called in Create.
CMainFrame::CMainFrame(CGlobalOptionsCompanion& options, CCompanionFrameWindow& window,
                       CCompanionDialogs& dialogs)
    : m_options(options),
      m_window(window),
      m_dialogs(dialogs),
      m_wndSummary(std::make_unique<CSummaryTotalsList>()),
      m_wndFields(std::make_unique<CPropListFields>(options)),
      m_nAppLook(cmd::kDefaultLook) {}

// Defined here, where the pane list types are complete, as the unique_ptr members need for
// deleting them.
CMainFrame::~CMainFrame() = default;

bool CMainFrame::Create() {
    // The menus and the toolbar are kept in members because the content below carries only
    // pointers to them, and it is itself gone when Create returns.
    m_menuBar = jov::companion::BuildMainMenu();
    m_toolbarMenu = jov::companion::BuildToolbarMenu();
    m_toolbar = jov::companion::BuildMainToolbar();
    m_moveRowMenu = jov::companion::BuildMoveRowMenu();
    CCompanionFrameContent content;
    content.menuBar = m_menuBar.get();
    content.toolbarMenu = m_toolbarMenu.get();
    content.toolbar = &m_toolbar;
    content.moveRowMenu = m_moveRowMenu.get();
    content.toolbarTitle = jov::companion::kToolbarTitle;
    content.accelerators = jov::companion::MainAccelerators();
    content.indicators = jov::companion::StatusIndicators();
    content.panes = jov::companion::FramePanes();
    // The window takes the Fields pane's items as they are when it is made: the list is built
    // first.
    m_wndFields->BuildFieldList();
    content.fieldsList = &m_wndFields->GetList();
    content.summaryList = &m_wndSummary->GetList();
    if (!m_window.Create(content)) return false;
    // The look can be applied only once the window exists. This call also overwrites the look
    // recorded in the registry by an earlier run.
    OnApplicationLook(cmd::kDefaultLook);
    return true;
}

// From here on HandlesCommand accepts the view, print and save commands. The frame keeps plain
// pointers and owns neither the view nor the document. The Fields pane gets its host last, when
// the view and the window that Post needs are already set.
void CMainFrame::Attach(CjovCompanionView& view, CjovCompanionDoc& doc, HWND viewWindow) {
    m_pView = &view;
    m_pDoc = &doc;
    m_hViewWindow = viewWindow;
    m_wndFields->SetHost(this);
}

// Commands.

bool CMainFrame::IsBarCommand(UINT id) const {
    // These command ids are also the ids by which the window knows its bars and panes, so they go
    // unchanged to IsBarVisible and ShowBar.
    return id == cmd::kSummaryPane || id == cmd::kFieldsPane || id == cmd::kStatusBar || id == cmd::kToolbar;
}

bool CMainFrame::HandlesCommand(UINT id) const {
    if (IsBarCommand(id) || IsLook(id) || id == cmd::kPreferences || id == cmd::kCustomizeToolbars)
        return true;
    // The commands below use m_pView or m_pDoc without a further check, so this line is what keeps
    // them from a null pointer before Attach.
    if (!m_pView) return false;
    return IsViewCommand(id) || IsPrintCommand(id) || IsMoveRowItem(id) || id == cmd::kFileSave ||
           id == cmd::kFileSaveAs;
}

CCommandState CMainFrame::GetCommandState(UINT id) const {
    // This must come first: past it, a view command implies that m_pView is set.
    if (!HandlesCommand(id)) return {};
    if (IsBarCommand(id)) return {true, m_window.IsBarVisible(id)};
    if (IsLook(id)) return {true, id == m_nAppLook};
    if (IsViewCommand(id)) return {m_pView->IsCommandEnabled(id), false};
    return {true, false};
}

bool CMainFrame::OnCommand(UINT id) {
    if (!HandlesCommand(id)) return false;
    // A disabled item sends nothing; a key or a stale button may still try.
    if (!GetCommandState(id).enabled) return true;
    if (IsBarCommand(id)) {
        ToggleBar(id);
    } else if (IsLook(id)) {
        OnApplicationLook(id);
    } else if (id == cmd::kPreferences) {
        RunPreferences();
    } else if (id == cmd::kCustomizeToolbars) {
        m_dialogs.RunToolbarCustomize(CToolbarCustomizeOptions{});
    } else if (IsMoveRowItem(id)) {
        m_pView->OnMoveRowToTabItem(id);
    } else if (id == cmd::kRenameTab) {
        // Rename Tab also counts as a view command, so it has to be tested before the general
        // branch; only here does the view get the means to run the dialog.
        m_pView->OnRenameTab([this](CDlgRenameTab& dialog) { return m_dialogs.RunRenameTab(dialog); });
    } else if (IsViewCommand(id)) {
        m_pView->OnCommand(id);
    } else if (IsPrintCommand(id)) {
        Print(id);
    } else if (id == cmd::kFileSave || id == cmd::kFileSaveAs) {
        Save(id == cmd::kFileSaveAs);
    }
    return true;
}

// The window is asked for the present state each time, so a bar hidden by other means still
// toggles correctly.
void CMainFrame::ToggleBar(UINT id) { m_window.ShowBar(id, !m_window.IsBarVisible(id)); }

void CMainFrame::RunPreferences() {
    // The frame passes itself as the host, through which changed headers and colours reach the
    // open grids.
    RunCompanionPreferences(m_options, *this,
                            [this](CjovcPreferencesPropSheet& sheet) { m_dialogs.RunPreferences(sheet); });
}

void CMainFrame::Print(UINT id) {
    // With no grid in the active tab nothing is printed.
    if (CBCGGridPFolio* grid = m_pView->GetTabGrid(m_pView->GetActiveTab())) m_dialogs.Print(id, *grid);
}

void CMainFrame::Save(bool askForPath) {
    std::optional<CString> path;
    // The path stays empty for Save As, and for Save on a document that has no path yet; the
    // callback is there to ask for one.
    if (!askForPath && !m_pDoc->GetPathName().IsEmpty()) path = m_pDoc->GetPathName();
    m_pDoc->DoSave(path, true,
                   [this](const CString& proposed) { return m_dialogs.ChooseSavePath(proposed); });
    UpdateTitle();
}

// Looks.

void CMainFrame::OnApplicationLook(UINT id) {
    const CApplicationLook* look = jov::companion::FindApplicationLook(id);
    // An unknown id leaves the current look, the window and the registry as they were.
    if (!look) return;
    m_nAppLook = id;
    m_window.ApplyLook(*look);
    // Kept for the record only: every start applies the default look again.
    WriteRegistryInt(kCompanionRegistryPrefix, kWorkspaceSection, kApplicationLookValue,
                     static_cast<int>(id));
}

// Keys and popups.

bool CMainFrame::PreTranslateKeyDown(UINT key, unsigned modifiers) {
    using namespace jov::companion;
    // Ctrl+Tab moves forward and Ctrl+Shift+Tab back: modifiers 3 hold control and shift but not
    // alt, so the key is taken and GetCycledTab gets false. With alt held the key is left to
    // others.
    if (key != kKeyTab || (modifiers & kModControl) == 0 || (modifiers & kModAlt) != 0) return false;
    if (m_pView) m_pView->SetActiveTab(m_pView->GetCycledTab((modifiers & kModShift) == 0));
    return true;
}

CPopupFill CMainFrame::OnShowPopupMenu(const jov::ui::PopupMenu* popup, bool fromMoveRowButton,
                                       bool customizing) const {
    CPopupFill fill;
    const bool holdsMoveRow = popup && popup->HoldsItem(cmd::kMoveRowToTab);
    // Any other popup gets the untouched default answer.
    if (!holdsMoveRow && !fromMoveRowButton) return fill;
    // Its items are the tabs of the moment: nothing the toolbar editor may take away.
    if (customizing) {
        fill.refused = true;
        return fill;
    }
    if (!m_pView) return fill;
    fill.filled = true;
    m_pView->FillMoveRowMenu(fill.items);
    // The limit is for the popup that holds the menu's own item; one recognised only by its button
    // keeps the default width.
    if (holdsMoveRow) fill.maxWidth = kMoveRowMenuMaxWidth;
    return fill;
}

void CMainFrame::UpdateTitle() {
    if (!m_pDoc) return;
    // A document titled "Growth" gives "Growth - jovCompanion".
    m_window.SetTitle(m_pDoc->GetTitle() + L" - " + jov::companion::kAppTitle);
}

// CCompanionViewHost.

void CMainFrame::SetFrameIcon(UINT iconId) { m_window.SetIcon(iconId); }

void CMainFrame::ShowFieldsRecord(CCompData* record) {
    // The record is paired with the active tab, so the caller must pass a row of that tab.
    const CCompGridData* tab = m_pView ? m_pView->GetTabRecord(m_pView->GetActiveTab()) : nullptr;
    // A row is shown only with the record whose lock guards it.
    m_wndFields->ShowRow(tab ? record : nullptr, tab);
    // The pane's window repaints the items whose texts changed.
    m_window.RedrawPane(cmd::kFieldsPane);
}

void CMainFrame::ShowSummaryTotals(const CPortfolioTotals& totals) {
    // Repaints only when ShowTotals reports true, which spares the pane needless drawing.
    if (m_wndSummary->ShowTotals(totals)) m_window.RedrawPane(cmd::kSummaryPane);
}

void CMainFrame::ShowError(const CString& text) { m_dialogs.MessageBox(text, MB_OK | MB_ICONERROR); }

// CFieldsPaneHost.

bool CMainFrame::DeleteSelectedRow() {
    CBCGGridPFolio* grid = m_pView ? m_pView->GetTabGrid(m_pView->GetActiveTab()) : nullptr;
    if (!grid) return false;
    const ClvAttachedRowInfo* info = grid->GetRowInfoAt(grid->GetCurrentRow());
    // The entry row is never deleted, and false tells the caller that nothing was done.
    if (!info || info->kind == ClvAttachedRowInfo::kEntryRow) return false;
    grid->DeleteCurrentRow();
    return true;
}

void CMainFrame::Post(UINT message) {
    // The message is queued and handled after this call returns. The check matters because
    // PostMessage with a null window would put the message in the calling thread's own queue.
    if (m_hViewWindow) ::PostMessage(m_hViewWindow, message, 0, 0);
}

// CCompanionPreferencesHost.

template <class Visit>
void CMainFrame::ForEachGrid(Visit visit) {
    if (!m_pView) return;
    // Visits the tabs in the background as well as the active one, and skips a tab that has no
    // grid.
    for (int tab = 0; tab < m_pView->GetTabCount(); ++tab)
        if (CBCGGridPFolio* grid = m_pView->GetTabGrid(tab)) visit(*grid);
}

void CMainFrame::ApplyHeaders() {
    ForEachGrid([](CBCGGridPFolio& grid) { grid.ApplyCustomHeaders(); });
}

void CMainFrame::ApplyGridColors() {
    ForEachGrid([](CBCGGridPFolio& grid) { grid.ApplyColorTheme(); });
}
