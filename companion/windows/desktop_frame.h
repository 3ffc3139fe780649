#pragma once
// CCompanionDesktopFrame: the main frame's rules shown on the desktop. It makes the toolkit's
// frame window from the frame's content (menu bar, toolbar, status bar, the Fields and Summary
// panes with their lists), routes every menu item, button and key through the application's
// command routing, and shows the tab view in the frame's centre. After each command, key and
// message it lets the tab control follow the view.

#include <memory>
#include <vector>

#include "companion/app/frame_window.h"
#include "platform/ui/main_frame_window.h"
#include "platform/ui/property_list_view.h"

class CCompanionTabWindow;
class CjovCompanionApp;
class CjovCompanionDoc;

// The File menu's recent-file entries as the menu shows them ("&1 a.jvp" ...), in place of its
// placeholder; the placeholder itself (disabled) when the list is empty.
std::vector<jov::ui::MenuEntry> RecentFileEntries(const CjovCompanionDoc& doc);

class CCompanionDesktopFrame : public CCompanionFrameWindow {
  public:
    CCompanionDesktopFrame();
    ~CCompanionDesktopFrame() override;
    CCompanionDesktopFrame(const CCompanionDesktopFrame&) = delete;
    CCompanionDesktopFrame& operator=(const CCompanionDesktopFrame&) = delete;

    // The application whose routing the window uses; before its start-up makes the frame.
    void SetApp(CjovCompanionApp& app) { m_app = &app; }

    bool Create(const CCompanionFrameContent& content) override;
    void SetIcon(UINT iconId) override;
    void SetTitle(const CString& title) override;
    void ShowBar(UINT barId, bool show) override;
    bool IsBarVisible(UINT barId) const override;
    void RedrawPane(UINT paneId) override;
    void ApplyLook(const jov::companion::CApplicationLook& look) override;
    void Show() override;
    void ActivateView() override;
    void Close() override;
    // Takes the frame's windows down, the panes and grids first, without ending the loop: what
    // Close does, for a loop that a stop signal has already ended.
    void DestroyWindows();

    // What the program does after every message of its loop: the tab control shows the view's
    // tabs as they are now.
    void FollowView();

    jov::ui::MainFrameWindow& GetWindow() { return m_window; }
    const jov::ui::PropertyListView& GetFieldsView() const { return m_fieldsView; }
    const jov::ui::PropertyListView& GetSummaryView() const { return m_summaryView; }
    const CCompanionTabWindow* GetTabWindow() const { return m_tabWindow.get(); }

  private:
    jov::ui::MainFrameWindow::Events MakeEvents();
    void OnSubmenuOpening(const jov::ui::PopupMenu& submenu, jov::ui::SubmenuFill& fill);
    void AfterCommand();

    CjovCompanionApp* m_app = nullptr;
    jov::ui::MainFrameWindow m_window;
    jov::ui::PropertyListView m_fieldsView;
    jov::ui::PropertyListView m_summaryView;
    std::unique_ptr<CCompanionTabWindow> m_tabWindow;
    bool m_closing = false;
};
