#pragma once
// CCompanionFrameWindow: what the main frame's rules need of the window that shows them. The
// window draws the menu bar, the toolbar, the status bar and the two docking panes; the rules
// (CMainFrame) decide what they hold, which commands they enable and what the commands do. A
// window adapter of the toolkit implements it; tests implement it with a recorder.
//
// Every call comes on the user-interface thread.

#include <memory>
#include <span>
#include <vector>

#include "companion/app/frame_resources.h"
#include "platform/win/cstring.h"
#include "platform/win/win_types.h"

namespace jov::ui {
class CBCGPPropList;
}

// What the window is given once, when the frame is created.
struct CCompanionFrameContent {
    const jov::ui::PopupMenu* menuBar = nullptr;      // menu 128
    const jov::ui::PopupMenu* toolbarMenu = nullptr;  // menu 131, the bars' context menu
    const std::vector<jov::ui::ToolbarItem>* toolbar = nullptr;
    // Menu 171, the popup of the toolbar's Move Row To Tab button (CButtonMoveRowToTab).
    const jov::ui::PopupMenu* moveRowMenu = nullptr;
    CString toolbarTitle;
    std::span<const jov::companion::CAccelerator> accelerators;
    std::span<const UINT> indicators;
    // The panes in creation order with the lists they show; the frame owns the lists.
    std::span<const jov::companion::CFramePane> panes;
    jov::ui::CBCGPPropList* fieldsList = nullptr;
    jov::ui::CBCGPPropList* summaryList = nullptr;
};

class CCompanionFrameWindow {
  public:
    virtual ~CCompanionFrameWindow() = default;

    // Makes the window with its bars and panes docked as the content says (the toolbar's button
    // 32862 a menu button, CButtonMoveRowToTab). False when the window or any bar could not be
    // made: the program then ends.
    virtual bool Create(const CCompanionFrameContent& content) = 0;
    // The frame's class icon (128 or the alert icon 164), redrawn at once; with the alert icon
    // also the taskbar button's overlay, without it no overlay.
    virtual void SetIcon(UINT iconId) = 0;
    virtual void SetTitle(const CString& title) = 0;
    // A pane (32850, 32851) or bar (59392 toolbar, 59393 status bar), shown or hidden.
    virtual void ShowBar(UINT barId, bool show) = 0;
    virtual bool IsBarVisible(UINT barId) const = 0;
    // A pane's list changed its values: the pane repaints.
    virtual void RedrawPane(UINT paneId) = 0;
    // Draws the frame in a look of the table (smart docking, 3-D tabs of the tabbed panes, the
    // look's visual manager, the frame redrawn with everything in it).
    virtual void ApplyLook(const jov::companion::CApplicationLook& look) = 0;
    // Shows the frame (it then takes dropped files) and, later, gives the view the focus.
    virtual void Show() = 0;
    virtual void ActivateView() = 0;
    // Closes the frame: the program's message loop ends.
    virtual void Close() = 0;
};
