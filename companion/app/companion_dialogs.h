#pragma once
// CCompanionDialogs: the modal windows the companion's rules open: the file dialogs, the About
// box, the Rename Tab dialog, the Preferences sheet, the toolbar editing sheet, printing and
// message boxes. Each call returns once the window has closed. A window adapter of the toolkit
// implements it; tests answer the calls themselves.
//
// Every call comes on the user-interface thread.

#include <optional>

#include "platform/win/cstring.h"
#include "platform/win/win_types.h"

class CAboutDlg;
class CBCGGridPFolio;
class CDlgRenameTab;
class CjovcPreferencesPropSheet;

// What the toolbar editing sheet offers, besides its command list, which it takes from the
// menus.
struct CToolbarCustomizeOptions {
    bool menuShadows = true;
    bool textLabels = true;
    bool look2000 = true;
    bool menuAnimations = true;
};

class CCompanionDialogs {
  public:
    virtual ~CCompanionDialogs() = default;

    // The file dialog for opening a portfolio (filter "jovCompanion Files (*.jvp)|*.jvp|"); none
    // on Cancel.
    virtual std::optional<CString> ChooseOpenPath() = 0;
    // The file dialog for saving (default extension ".jvp", overwrite prompt), starting at the
    // proposed path; none on Cancel.
    virtual std::optional<CString> ChooseSavePath(const CString& proposed) = 0;
    virtual void RunAbout(CAboutDlg& about) = 0;
    // True on OK; the dialog then holds the new name.
    virtual bool RunRenameTab(CDlgRenameTab& dialog) = 0;
    // Drives the sheet's buttons until it is closed.
    virtual void RunPreferences(CjovcPreferencesPropSheet& sheet) = 0;
    virtual void RunToolbarCustomize(const CToolbarCustomizeOptions& options) = 0;
    // Print (57607), quick print (57608) or print preview (57609) of a grid.
    virtual void Print(UINT command, CBCGGridPFolio& grid) = 0;
    virtual void RunPrintSetup() = 0;
    // A message box with the application's caption; the button pressed (IDOK, IDYES...).
    virtual int MessageBox(const CString& text, UINT type) = 0;
};
