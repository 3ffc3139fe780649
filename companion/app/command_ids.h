#pragma once
// The command ids of the companion's menus, toolbar and accelerators, and the resource ids of
// its frame. The framework's own commands keep the numbers the framework gives them.

#include "platform/win/win_types.h"

namespace jov::companion::cmd {

// Handled by the application.
inline constexpr UINT kFileNew = 57600;
inline constexpr UINT kFileOpen = 57601;
inline constexpr UINT kPrintSetup = 57606;
inline constexpr UINT kRecentFileFirst = 57616;  // one id per entry of the recent-file list
inline constexpr UINT kRecentFileCount = 4;
inline constexpr UINT kAppAbout = 57664;
inline constexpr UINT kAppExit = 57665;
inline constexpr UINT kHelpTopics = 57666;

// Handled by the document.
inline constexpr UINT kFileSave = 57603;
inline constexpr UINT kFileSaveAs = 57604;

// Handled by the view (besides the tab view's own commands).
inline constexpr UINT kPrint = 57607;
inline constexpr UINT kQuickPrint = 57608;
inline constexpr UINT kPrintPreview = 57609;

// Handled by nothing: they stay disabled.
inline constexpr UINT kEditCut = 57635;
inline constexpr UINT kEditPaste = 57637;
inline constexpr UINT kEditUndo = 57643;
inline constexpr UINT kNextPane = 57680;
inline constexpr UINT kPrevPane = 57681;
inline constexpr UINT kWorkspace = 32803;
inline constexpr UINT kWorkspace2 = 32792;
inline constexpr UINT kOutput = 32804;

// Handled by the main frame.
inline constexpr UINT kSummaryPane = 32850;
inline constexpr UINT kFieldsPane = 32851;
inline constexpr UINT kPreferences = 32852;
inline constexpr UINT kCustomizeToolbars = 32770;
inline constexpr UINT kFirstLook = 32826;
inline constexpr UINT kLastLook = 32838;
inline constexpr UINT kDefaultLook = 32836;  // "VS 2010 Look"
inline constexpr UINT kMoveRowToTabFirst = 8192;
inline constexpr UINT kMoveRowToTabLast = 8447;
inline constexpr UINT kToolbar = 59392;    // the toolbar's bar id and its show/hide command
inline constexpr UINT kStatusBar = 59393;  // the status bar's bar id and its show/hide command

// The view's commands the frame's resources name.
inline constexpr UINT kAddTab = 32854;
inline constexpr UINT kRenameTab = 32855;
inline constexpr UINT kEditCopy = 57634;
inline constexpr UINT kMoveRowUp = 32857;
inline constexpr UINT kMoveRowDown = 32859;
inline constexpr UINT kMoveRowToTab = 32862;
inline constexpr UINT kUnsort = 32870;
inline constexpr UINT kFieldChooser = 32872;
inline constexpr UINT kView1 = 32864;
inline constexpr UINT kView2 = 32865;
inline constexpr UINT kView3 = 32866;
inline constexpr UINT kView4 = 32867;

// Status bar indicators.
inline constexpr UINT kIndicatorCaps = 59137;
inline constexpr UINT kIndicatorNum = 59138;
inline constexpr UINT kIndicatorScroll = 59139;

// Resources of the frame.
inline constexpr UINT kMainResource = 128;  // menu bar, toolbar, accelerators, frame icon
inline constexpr UINT kToolbarMenu = 131;   // the toolbars' context menu
inline constexpr UINT kMoveRowMenu = 171;   // the popup of the Move Row To Tab button
inline constexpr UINT kToolbarHotImages = 151;
inline constexpr UINT kAboutIcon = 176;

}  // namespace jov::companion::cmd
