/*
 * Puts toolkit windows in front of the application's dialog objects: each call fills a window from
 * the object it is given, runs it, and writes the outcome back into that object or returns it. The
 * rules stay in the object, as with the rename and Preferences dialogs. Preferences has a message
 * loop written out here, which also keeps the frame's tabs in step with the view while the sheet
 * is open. The print preview is kept in a member instead of a local, so it has to be closed before
 * the grid it draws from goes away.
 */
#include "companion/windows/desktop_dialogs.h"

#include <vector>

#include "companion/app/about_dialog.h"
#include "companion/app/command_ids.h"
#include "companion/app/frame_resources.h"
#include "companion/document/rename_tab_dialog.h"
#include "companion/grid/portfolio_grid.h"
#include "companion/preferences/preferences_sheet.h"
#include "companion/windows/desktop_frame.h"
#include "platform/ui/file_dialog.h"
#include "platform/ui/info_dialog.h"
#include "platform/ui/property_sheet_view.h"
#include "platform/ui/text_prompt_dialog.h"
#include "platform/ui/toolbar_edit_dialog.h"
#include "platform/ui/toolkit.h"
#include "platform/win/message_box.h"
#include "platform/win/messages.h"

namespace cmd = jov::companion::cmd;
using jov::ui::FileDialog;

namespace {

// Shared by both file dialogs, so that Open and Save As agree on the pattern; only Open adds the
// all-files entry.
FileDialog::Filter PortfolioFilter() { return {L"jovCompanion Files (*.jvp)", L"*.jvp"}; }

// The toolbar's buttons as the editing dialog lists them: every item but the separators, by its
// tooltip; the frame's bar follows each tick at once.
class FrameToolbarModel : public jov::ui::ToolbarEditModel {
  public:
    // Stores the toolbar position of each item listed. For button, separator, button it holds 0
    // and 2, so row 1 of the dialog stands for toolbar item 2. The positions are taken once, so
    // the item order must not change while the model is in use.
    explicit FrameToolbarModel(jov::ui::MainFrameWindow& window) : window_(window) {
        const std::vector<jov::ui::ToolbarItem>& items = window.GetToolbarItems();
        for (int i = 0; i < static_cast<int>(items.size()); ++i)
            if (items[static_cast<size_t>(i)].kind != jov::ui::ToolbarItemKind::Separator)
                buttons_.push_back(i);
    }
    int GetCount() const override { return static_cast<int>(buttons_.size()); }
    CString GetLabel(int index) const override {
        return window_.GetToolbarItems()[static_cast<size_t>(buttons_.at(static_cast<size_t>(index)))]
            .tooltip;
    }
    bool IsVisible(int index) const override {
        return window_.IsToolbarButtonVisible(buttons_.at(static_cast<size_t>(index)));
    }
    void SetVisible(int index, bool visible) override {
        window_.SetToolbarButtonVisible(buttons_.at(static_cast<size_t>(index)), visible);
    }
    void Reset() override { window_.ResetToolbar(); }

  private:
    jov::ui::MainFrameWindow& window_;
    std::vector<int> buttons_;
};

}  // namespace

CCompanionDesktopDialogs::CCompanionDesktopDialogs(CCompanionDesktopFrame& frame) : m_frame(frame) {}

CCompanionDesktopDialogs::~CCompanionDesktopDialogs() { ClosePrintPreview(); }

std::optional<CString> CCompanionDesktopDialogs::ChooseOpenPath() {
    FileDialog::Request request;
    request.mode = FileDialog::Mode::Open;
    request.filters = {PortfolioFilter(), FileDialog::AllFiles()};
    request.defaultExtension = jov::companion::kFileExtension;
    return FileDialog::Run(request);
}

std::optional<CString> CCompanionDesktopDialogs::ChooseSavePath(const CString& proposed) {
    FileDialog::Request request;
    request.mode = FileDialog::Mode::SaveAs;
    request.filters = {PortfolioFilter()};
    request.defaultExtension = jov::companion::kFileExtension;
    request.proposedPath = proposed;
    return FileDialog::Run(request);
}

void CCompanionDesktopDialogs::RunAbout(CAboutDlg& about) {
    about.OnInitDialog();
    jov::ui::InfoDialog box;
    jov::ui::InfoDialog::Content content;
    content.caption = CAboutDlg::kCaption;
    content.picture.kind = jov::ui::InfoDialog::Picture::Kind::Icon;
    content.picture.resource = CAboutDlg::kIcon;
    content.lines = {CAboutDlg::kNameAndVersion, CAboutDlg::kNotice, about.GetBitnessText()};
    content.links = {{CAboutDlg::kWebAddress, CAboutDlg::kWebAddress}};
    jov::ui::InfoDialog::Events events;
    // The box has a single link, so the text passed in is not looked at. The reference to about
    // holds because RunModal is called within this function.
    events.onLink = [&about](const CString&) { about.OnLinkClicked(); };
    box.RunModal(content, std::move(events));
}

// Writes back only after a confirmed prompt; on cancel the dialog object keeps its name and the
// caller gets false. The new name is handed over as typed, an empty one included.
bool CCompanionDesktopDialogs::RunRenameTab(CDlgRenameTab& dialog) {
    jov::ui::TextPromptDialog prompt(
        {kRenameCaption, kCurrentNameLabel, dialog.GetCurrentName(), kNewNameLabel});
    prompt.SetText(dialog.GetNewName());
    if (!prompt.RunModal()) return false;
    dialog.SetNewName(prompt.GetText());
    return true;
}

// The sheet's window is modeless; the call stays in a loop of its own, which serves the
// toolkit and the thread's queue, until OK or Cancel closed it.
void CCompanionDesktopDialogs::RunPreferences(CjovcPreferencesPropSheet& sheet) {
    // The view addresses pages by one running index across all categories, so this list must grow
    // in step with the titles below. With categories of 2 and 3 pages, index 2 is the first page
    // of the second category.
    std::vector<CjovBCGPPropertyPage*> pages;
    jov::ui::PropertySheetView::Layout layout{CjovcPreferencesPropSheet::kCaption, CString(), {}};
    for (const CjovcPreferencesPropSheet::Category& category : sheet.GetTree()) {
        jov::ui::PropertySheetView::Category entry{category.name, {}};
        for (CjovBCGPPropertyPage* page : category.pages) {
            entry.pages.push_back(page->GetTitle());
            pages.push_back(page);
        }
        layout.categories.push_back(std::move(entry));
    }
    jov::ui::PropertySheetView view;
    // Tells a quit posted by closeLoop from one posted elsewhere; the code after the loop depends
    // on it.
    bool closedHere = false;
    const auto closeLoop = [&] {
        // A sheet that is still open after OK keeps the loop running. The flag limits this sheet
        // to one quit, as a further one could end the program's own loop.
        if (!sheet.IsClosed() || closedHere) return;
        closedHere = true;
        ::PostQuitMessage(0);
    };
    jov::ui::PropertySheetView::Events events;
    events.showPage = [&pages](int index) -> jov::ui::CBCGPPropList* {
        if (index < 0 || index >= static_cast<int>(pages.size())) return nullptr;
        return &pages[static_cast<size_t>(index)]->GetPropList();
    };
    // Apply leaves the sheet open, so the view rereads the values and the button takes its state
    // from the sheet again.
    events.onApply = [&] {
        sheet.Apply();
        view.RefreshValues();
        view.EnableApply(sheet.IsApplyEnabled());
        m_frame.FollowView();
    };
    events.onOk = [&] {
        sheet.OK();
        closeLoop();
    };
    events.onCancel = [&] {
        sheet.Cancel();
        closeLoop();
    };
    events.onCommand = [&pages](int index, int command) {
        if (index >= 0 && index < static_cast<int>(pages.size()))
            pages[static_cast<size_t>(index)]->OnCommandClicked(command);
    };
    sheet.OnInitDialog();
    // The handlers moved in here refer to locals of this function, so those must stay alive until
    // the view is destroyed below.
    if (!view.Create(layout, std::move(events))) return;
    view.EnableApply(sheet.IsApplyEnabled());
    // An edit in the list comes as a toolkit event, not as a message of the loop below: Apply
    // follows the page's modified state itself.
    for (CjovBCGPPropertyPage* page : pages)
        page->SetOnModified([&](bool) { view.EnableApply(sheet.IsApplyEnabled()); });
    const int code = jov::ui::RunToolkitLoop([&](MSG& msg) {
        ::DispatchMessage(&msg);
        // Messages can still arrive between OK or Cancel and the end of the loop; a closed sheet
        // is no longer asked for its Apply state.
        if (!sheet.IsClosed()) view.EnableApply(sheet.IsApplyEnabled());
        m_frame.FollowView();
    });
    // The pages come from the caller's sheet and may live on after this call, while their handlers
    // refer to the local view, so they are cleared before it goes.
    for (CjovBCGPPropertyPage* page : pages) page->SetOnModified(nullptr);
    view.Destroy();
    // A quit of the program's own came while the sheet was open: the sheet is cancelled and the
    // program's loop gets the quit too.
    if (!closedHere) {
        if (!sheet.IsClosed()) sheet.Cancel();
        ::PostQuitMessage(code);
    }
}

void CCompanionDesktopDialogs::RunToolbarCustomize(const CToolbarCustomizeOptions& /*options*/) {
    // The model works on the live window, so there is no result to copy back when the dialog ends.
    FrameToolbarModel model(m_frame.GetWindow());
    jov::ui::ToolbarEditDialog dialog(model);
    dialog.RunModal();
}

void CCompanionDesktopDialogs::Print(UINT command, CBCGGridPFolio& grid) {
    CGridPrintout& printout = grid.GetPrintout();
    switch (command) {
        case cmd::kPrint:
            jov::ui::PrintJob::Print(printout);
            break;
        case cmd::kQuickPrint:
            jov::ui::PrintJob::QuickPrint(printout);
            break;
        case cmd::kPrintPreview:
            // There is one preview member for all grids, so an open preview is closed before the
            // next printout is shown in it.
            ClosePrintPreview();
            m_preview.Open(printout);
            break;
        default:
            break;
    }
}

void CCompanionDesktopDialogs::ClosePrintPreview() {
    // The test lets callers and the destructor call this whether or not a preview was ever opened.
    if (m_preview.IsOpen()) m_preview.Close();
}

void CCompanionDesktopDialogs::RunPrintSetup() { jov::ui::PrintJob::PrinterSetup(); }

int CCompanionDesktopDialogs::MessageBox(const CString& text, UINT type) {
    // The leading :: is needed, because the plain name would find this member itself. The null
    // owner leaves the box untied to the frame's window.
    return ::MessageBox(nullptr, text.GetString(), jov::companion::kAppTitle, type);
}
