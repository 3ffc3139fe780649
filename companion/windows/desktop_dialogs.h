#pragma once
// CCompanionDesktopDialogs: the companion's modal windows on the desktop: the file dialogs, the
// About box, the Rename Tab prompt, the Preferences sheet, the toolbar editing dialog, printing
// and message boxes. Each call returns once its window has closed; the thread's queue is served
// meanwhile, so the data thread's passes go on being shown.

#include <memory>

#include "companion/app/companion_dialogs.h"
#include "platform/ui/print_job.h"

class CCompanionDesktopFrame;

class CCompanionDesktopDialogs : public CCompanionDialogs {
  public:
    static constexpr const wchar_t* kRenameCaption = L"Rename Tab";
    static constexpr const wchar_t* kCurrentNameLabel = L"Current Name:";
    static constexpr const wchar_t* kNewNameLabel = L"New Name";

    // The frame gives the toolbar that the editing dialog changes; it outlives the dialogs.
    explicit CCompanionDesktopDialogs(CCompanionDesktopFrame& frame);
    ~CCompanionDesktopDialogs() override;

    std::optional<CString> ChooseOpenPath() override;
    std::optional<CString> ChooseSavePath(const CString& proposed) override;
    void RunAbout(CAboutDlg& about) override;
    bool RunRenameTab(CDlgRenameTab& dialog) override;
    void RunPreferences(CjovcPreferencesPropSheet& sheet) override;
    void RunToolbarCustomize(const CToolbarCustomizeOptions& options) override;
    void Print(UINT command, CBCGGridPFolio& grid) override;
    void RunPrintSetup() override;
    int MessageBox(const CString& text, UINT type) override;

    // The preview window of the last Print Preview (open or closed).
    const jov::ui::PrintPreview& GetPrintPreview() const { return m_preview; }
    // Closes an open preview: before the grid it shows goes (New, Open, exit).
    void ClosePrintPreview();

  private:
    CCompanionDesktopFrame& m_frame;
    jov::ui::PrintPreview m_preview;
};
