#pragma once
// CjovBCGPDockingControlBar: the base of every floating data window. Each window floats in its
// own mini frame (never docked) with a small caption, has a toolbar and its grids, may switch on
// keyboard shortcuts one by one, keeps its placement across runs in the application profile
// under its state name, and re-applies the grid colours to all its grids on request.
//
// The object lives as long as the hidden frame; its window is made on first open by
// CreateFloating; closing hides it; destroying it writes the placement.

#include <vector>

#include "engine/gui/floating_placement.h"
#include "engine/gui/grid_ctrl.h"
#include "engine/gui/toolbar.h"
#include "platform/ui/floating_frame.h"
#include "platform/win/window.h"

class CjovBCGPDockingControlBar : public CWnd {
  public:
    // Command 7300 ("&Sort A to Z" of a grid's sort menu) has a handler here so that it stays
    // enabled while the window routes commands.
    static constexpr UINT kSortAscendingCommand = 7300;

    CjovBCGPDockingControlBar();
    ~CjovBCGPDockingControlBar() override;

    // Makes the window floating at the rectangle (or at the placement stored under the state
    // name) and shows it; false when the window cannot be made.
    bool CreateFloating(const CString& caption, CWnd* parent, UINT commandId, const RECT& rect,
                        const CString& stateName);

    // Slot order of the operations below is fixed; derived windows override what they use.
    virtual void OnBeforeClose() {}
    virtual void ApplyGridColors();
    virtual void ActivateNextTab(bool /*previous*/) {}
    virtual void AddSymbols() {}
    virtual void RequeryAll() {}
    virtual void PauseLog() {}
    virtual void CopyLog() {}
    virtual void ClearLog() {}
    // The window became active: the tabbed windows give the focus to their active grid.
    virtual void OnSetFocus() {}
    // The frame exists (with a face or headless): a window whose caption and layout depend on
    // what it made during creation shows them now.
    virtual void OnFrameCreated() {}
    // The size a window opens at when it has no stored place, from the size its opener asks
    // for; a window that needs more room for what it shows (its children's faces are made by
    // then) asks for it here.
    virtual SIZE GetFirstSize(SIZE openerSize) { return openerSize; }

    // The shortcut keys, on WM_KEYDOWN; TRUE when the key was consumed.
    BOOL PreTranslateMessage(MSG* pMsg) override;
    // A command this window does not handle goes on to the window that made it (the hidden
    // frame), as a floating bar passes commands to its frame.
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    // The close button: OnBeforeClose, then the window hides.
    void OnPressCloseButton();

    // The grids whose colours the window re-applies; the window owns them.
    void AddGrid(CjovBCGPGridCtrl* grid) { m_grids.push_back(grid); }
    const std::vector<CjovBCGPGridCtrl*>& GetGrids() const { return m_grids; }

    jov::ui::FloatingFrame& GetMiniFrame() { return m_miniFrame; }
    const CString& GetStateName() const { return m_strStateName; }
    CToolBarBCGjov& GetToolBar() { return m_wndToolBar; }

    // The body under the caption, where the toolbar and the one content child (a grid, the tab
    // window, a property list) are made and laid out: the toolbar across the top, the content
    // one pixel inside the rest within a one-pixel frame. Empty headless.
    jov::ui::HostWindow GetBody() const { return m_miniFrame.GetBody(); }
    // Once the frame is on the desktop: the toolbar's face, then the window's own children.
    // Headless windows keep their models only.
    virtual void CreateFaces();
    // Loads the toolbar resource, owned by this window (its commands go to this window only),
    // and makes its face in the body when there is one; FALSE when the resource is missing.
    BOOL CreateToolBar(UINT resourceId);
    // The first list or date picker of the toolbar with that command, or null.
    CBCGPToolbarComboBoxButton* FindToolbarComboBox(UINT commandId) const;
    CBCGPToolbarDateTimeCtrl* FindToolbarDateTime(UINT commandId) const;
    // The size of the window's splitter: its face's, or headless the frame's client area under
    // the caption and the toolbar, which the splitter then takes.
    template <class Splitter>
    SIZE LayOutSplitter(Splitter& splitter) {
        if (splitter.IsCreated()) return splitter.GetSize();
        const SIZE size = AreaUnderToolBar();
        splitter.SetSize(size);
        return size;
    }
    bool HasCaptionMenu() const { return jov::ui::FloatingFrame::HasCaptionMenu(); }

  protected:
    void OnDestroy();
    void OnSortAscending() {}

    CToolBarBCGjov m_wndToolBar;
    CString m_strStateName;
    std::vector<CjovBCGPGridCtrl*> m_grids;  // owned by the derived window
    bool m_bCtrlSEnabled = false;
    bool m_bCtrlREnabled = false;
    bool m_bCtrlPEnabled = false;
    bool m_bCtrlLEnabled = false;
    bool m_bCtrlDEnabled = false;

  private:
    template <class Control>
    Control* FindToolbarControl(UINT commandId) const;
    void OnRollState();
    // Where a window without a stored place opens: at its first size, cascaded from the windows
    // shown already.
    RECT FirstPlace(const RECT& openerRect);
    // Writes the placement under the state name.
    void SavePlacement();
    // The frame's client area under the caption and the toolbar.
    SIZE AreaUnderToolBar();

    jov::ui::FloatingFrame m_miniFrame;

    DECLARE_MESSAGE_MAP()
};
