#pragma once
// CMainFrame: the rules of the companion's main frame. It gives its window (CCompanionFrameWindow)
// the menus, the toolbar, the status bar and the two docking panes, keeps the panes' lists (the
// Fields pane's CPropListFields and the Summary pane's CSummaryTotalsList), applies the visual
// looks, and routes the commands of the frame, the view and the document: what each does and
// whether its menu item and button are enabled and checked. It is the tab view's host (the frame
// icon, the panes, error boxes), the Fields pane's host and the Preferences sheet's.
//
// Everything runs on the user-interface thread.

#include <memory>
#include <vector>

#include "companion/document/companion_view.h"
#include "companion/document/companion_view_host.h"
#include "companion/panes/prop_list_fields.h"
#include "companion/preferences/preferences_host.h"
#include "platform/ui/popup_menu.h"
#include "platform/ui/toolbar_view.h"
#include "platform/win/hwnd.h"

class CCompanionDialogs;
class CCompanionFrameWindow;
class CGlobalOptionsCompanion;
class CSummaryTotalsList;
class CjovCompanionDoc;

// The state of a menu item or toolbar button.
struct CCommandState {
    bool enabled = false;
    bool checked = false;
    bool operator==(const CCommandState&) const = default;
};

// How a popup opens: refused (while the toolbars are being edited), as it is, or with the items
// of the Move Row To Tab popup in place of its own.
struct CPopupFill {
    bool refused = false;
    bool filled = false;
    std::vector<CMoveRowMenuItem> items;
    int maxWidth = 0;  // 0: the menu's own
};

class CMainFrame : public CCompanionViewHost, public CFieldsPaneHost, public CCompanionPreferencesHost {
  public:
    static constexpr int kMoveRowMenuMaxWidth = 300;

    // The options, the window and the dialogs outlive the frame.
    CMainFrame(CGlobalOptionsCompanion& options, CCompanionFrameWindow& window, CCompanionDialogs& dialogs);
    ~CMainFrame() override;
    CMainFrame(const CMainFrame&) = delete;
    CMainFrame& operator=(const CMainFrame&) = delete;

    // Makes the window with its bars and panes and applies the default look; false when the
    // window could not be made.
    bool Create();
    // The document and view the template made for the frame, and the view's message target; they
    // outlive the frame's use of them.
    void Attach(CjovCompanionView& view, CjovCompanionDoc& doc, HWND viewWindow);

    // Command routing of the frame, its view and its document (the application routes the rest).
    bool HandlesCommand(UINT id) const;
    // The state of a command this frame handles; disabled for any other.
    CCommandState GetCommandState(UINT id) const;
    // Runs the command when it is enabled; false when the frame does not handle it.
    bool OnCommand(UINT id);

    // Looks.
    void OnApplicationLook(UINT id);
    UINT GetApplicationLook() const { return m_nAppLook; }

    // A key pressed in the frame, before it is dispatched: Ctrl+Tab and Ctrl+Shift+Tab cycle the
    // tabs and are consumed (true); every other key is left to the window.
    bool PreTranslateKeyDown(UINT key, unsigned modifiers);

    // A popup about to open: the menu it shows and whether it drops from the toolbar's Move Row
    // To Tab button; customizing is true while the toolbars are being edited.
    CPopupFill OnShowPopupMenu(const jov::ui::PopupMenu* popup, bool fromMoveRowButton,
                               bool customizing) const;

    // The frame's title after the document's name changed: "<document> - jovCompanion".
    void UpdateTitle();

    CPropListFields& GetFieldsPane() { return *m_wndFields; }
    CSummaryTotalsList& GetSummaryPane() { return *m_wndSummary; }
    const jov::ui::PopupMenu& GetMenuBar() const { return *m_menuBar; }
    const std::vector<jov::ui::ToolbarItem>& GetToolbar() const { return m_toolbar; }

    // CCompanionViewHost.
    void SetFrameIcon(UINT iconId) override;
    void ShowFieldsRecord(CCompData* record) override;
    void ShowSummaryTotals(const CPortfolioTotals& totals) override;
    void ShowError(const CString& text) override;
    // CFieldsPaneHost.
    bool DeleteSelectedRow() override;
    void Post(UINT message) override;
    // CCompanionPreferencesHost.
    void ApplyHeaders() override;
    void ApplyGridColors() override;

  private:
    bool IsBarCommand(UINT id) const;
    void ToggleBar(UINT id);
    void RunPreferences();
    void Print(UINT id);
    // Save (with the document's path) or Save As.
    void Save(bool askForPath);
    template <class Visit>
    void ForEachGrid(Visit visit);

    CGlobalOptionsCompanion& m_options;
    CCompanionFrameWindow& m_window;
    CCompanionDialogs& m_dialogs;
    std::unique_ptr<CSummaryTotalsList> m_wndSummary;
    std::unique_ptr<CPropListFields> m_wndFields;
    std::unique_ptr<jov::ui::PopupMenu> m_menuBar;
    std::unique_ptr<jov::ui::PopupMenu> m_toolbarMenu;
    std::unique_ptr<jov::ui::PopupMenu> m_moveRowMenu;
    std::vector<jov::ui::ToolbarItem> m_toolbar;
    UINT m_nAppLook = 0;
    CjovCompanionView* m_pView = nullptr;
    CjovCompanionDoc* m_pDoc = nullptr;
    HWND m_hViewWindow = nullptr;
};
