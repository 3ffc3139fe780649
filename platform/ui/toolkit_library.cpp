// The entry of libjovui.so: the toolkit's start and end, the keyboard, and the faces of the
// layer's windows.

#include <X11/Xlib.h>
#include <wx/app.h>
#include <wx/init.h>
#include <wx/utils.h>
#include <wx/window.h>

#include <cstdlib>

#include "platform/ui/keyboard.h"
#include "platform/ui/modal_run.h"
#include "platform/ui/toolkit_idle.h"
#include "platform/ui/wx_face.h"

namespace jov::ui {

namespace {

// The toolkit's deferred work, served by the thread's loop (toolkit_idle.h).
ToolkitIdle gIdle;

// The application object the toolkit needs; the engine's own application lives in platform/win.
class ToolkitApp : public wxApp {
  public:
    bool OnInit() override { return true; }
    // Queued events and idle events are served by the thread's loop rather than by the
    // toolkit's own idle source, which would run them only after everything else of the loop and
    // spin for as long as a handler asks for more.
    void WakeUpIdle() override { gIdle.RequestTurn(); }
    void OnAssertFailure(const wxChar* file, int line, const wxChar* func, const wxChar* cond,
                         const wxChar* msg) override {
        // No idle events while the report is up, as the toolkit's own idle processing does.
        gIdle.SetHeld(true);
        wxApp::OnAssertFailure(file, line, func, cond, msg);
        gIdle.SetHeld(false);
    }
};

wxKeyCode KeyCodeOf(int virtualKey) {
    switch (virtualKey) {
        case VK_TAB:
            return WXK_TAB;
        case VK_SHIFT:
            return WXK_SHIFT;
        case VK_CONTROL:
            return WXK_CONTROL;
        case VK_MENU:
            return WXK_ALT;
        default:
            return static_cast<wxKeyCode>(virtualKey);  // letters and digits are their own codes
    }
}

class Library final : public ToolkitFaces {
  public:
    bool StartToolkit() override { return faces::StartToolkit(); }
    void StopToolkit() override { faces::StopToolkit(); }
    void RequestIdleTurn() override { gIdle.RequestTurn(); }
    bool IsKeyDown(int virtualKey) override { return wxGetKeyState(KeyCodeOf(virtualKey)); }
    POINT GetCursorPos() override {
        const wxPoint at = wxGetMousePosition();
        return POINT{at.x, at.y};
    }
    bool ShowCheckMessageBox(const CString& caption, const CString& heading, const CString& text,
                             const CString& checkText) override {
        return faces::ShowCheckMessageBox(caption, heading, text, checkText);
    }
    std::unique_ptr<TrayIcon::Face> MakeTrayIcon(TrayIcon& owner) override {
        return faces::MakeTrayIcon(owner);
    }
    std::unique_ptr<PopupMenu::Shown> MakePopupMenu(const PopupMenu& model, CFrameWnd* frame) override {
        return faces::MakePopupMenu(model, frame);
    }
    FloatingFrame::Face* MakeFloatingFrame(FloatingFrame& owner, const RECT& rect) override {
        return faces::MakeFloatingFrame(owner, rect);
    }
    MainFrameWindow::Face* MakeMainFrame(MainFrameWindow& owner, const RECT& rect, bool centred) override {
        return faces::MakeMainFrame(owner, rect, centred);
    }
    CalendarPopup::Face* MakeCalendarPopup(CalendarPopup& owner, POINT at, double date,
                                           CalendarPopup::OnAnswer onAnswer) override {
        return faces::MakeCalendarPopup(owner, at, date, std::move(onAnswer));
    }
    CBCGPChartCtrl::Face* MakeChart(CBCGPChartCtrl& owner, const CString& title, const RECT& rect) override {
        return faces::MakeChart(owner, title, rect);
    }
    ColumnChooser::Face* MakeColumnChooser(ColumnChooser& owner, const CString& title) override {
        return faces::MakeColumnChooser(owner, title);
    }
    InfoDialog::Face* MakeInfoDialog(InfoDialog& owner) override { return faces::MakeInfoDialog(owner); }
    FormDialog::Face* MakeFormDialog(FormDialog& owner, const std::vector<CString>& choices) override {
        return faces::MakeFormDialog(owner, choices);
    }
    RibbonTabWindow::Face* MakeRibbonTabWindow(RibbonTabWindow& owner) override {
        return faces::MakeRibbonTabWindow(owner);
    }
    GridView::Face* MakeGridView(GridView& owner, const CString& title, const RECT& rect,
                                 GridViewSource& source) override {
        return faces::MakeGridView(owner, title, rect, source);
    }
    PropertySheetView::Face* MakePropertySheet(PropertySheetView& owner) override {
        return faces::MakePropertySheet(owner);
    }
    GridView::Face* MakeChildGridView(GridView& owner, HostWindow host, GridViewSource& source) override {
        return faces::MakeChildGridView(owner, host, source);
    }
    ToolbarView::Face* MakeToolbar(ToolbarView& owner, HostWindow host, SIZE imageSize,
                                   std::vector<ToolbarItem> items, ToolbarView::Events events) override {
        return faces::MakeToolbar(owner, host, imageSize, std::move(items), std::move(events));
    }
    CBCGPTabWnd::Face* MakeTabWnd(CBCGPTabWnd& owner, HostWindow host) override {
        return faces::MakeTabWnd(owner, host);
    }
    PropertyListView::Face* MakePropertyList(PropertyListView& owner, HostWindow host) override {
        return faces::MakePropertyList(owner, host);
    }
    TreeView::Face* MakeTreeView(TreeView& owner, HostWindow host) override {
        return faces::MakeTreeView(owner, host);
    }
    LogTextView::Face* MakeLogTextView(LogTextView& owner, HostWindow host) override {
        return faces::MakeLogTextView(owner, host);
    }
    CBCGPChartCtrl::Face* MakeChildChart(CBCGPChartCtrl& owner, HostWindow host) override {
        return faces::MakeChildChart(owner, host);
    }
    CBCGPVisualContainerCtrl::Face* MakeVisualContainer(CBCGPVisualContainerCtrl& owner,
                                                        HostWindow host) override {
        return faces::MakeVisualContainer(owner, host);
    }
    SplitterView::Face* MakeSplitter(SplitterView& owner, HostWindow host) override {
        return faces::MakeSplitter(owner, host);
    }
    ColumnSplitterView::Face* MakeColumnSplitter(ColumnSplitterView& owner, HostWindow host) override {
        return faces::MakeColumnSplitter(owner, host);
    }

    // Printing.
    bool RunPrint(PrintPageSource& source, bool withDialog) override {
        return faces::RunPrint(source, withDialog);
    }
    bool RunPrinterSetup() override { return faces::RunPrinterSetup(); }
    bool GetPageSetup(PrintPageSetup& setup) override { return faces::GetPageSetup(setup); }
    bool SetPageSetup(const PrintPageSetup& setup) override { return faces::SetPageSetup(setup); }
    PrintPreview::Face* MakePrintPreview(PrintPreview& owner, PrintPageSource& source) override {
        return faces::MakePrintPreview(owner, source);
    }
    std::optional<CString> ChooseFile(const FileDialog::Request& request) override {
        return faces::ChooseFile(request);
    }
    bool RunTextPrompt(const TextPromptDialog::Layout& layout, CString& text) override {
        return faces::RunTextPrompt(layout, text);
    }
    void RunToolbarEdit(ToolbarEditDialog& dialog) override { faces::RunToolbarEdit(dialog); }
    void EndModalRuns() override { EndModalDialogs(); }
};

}  // namespace

namespace faces {

bool StartToolkit() {
    // No accessibility bus: nothing here serves one, and looking for it stalls start-up.
    setenv("NO_AT_BRIDGE", "1", 0);
    wxApp::SetInstance(new ToolkitApp);
    int argc = 1;
    char name[] = "jov";
    char* argv[] = {name, nullptr};
    if (!wxEntryStart(argc, argv)) {
        wxApp::SetInstance(nullptr);
        return false;
    }
    if (!wxTheApp->CallOnInit()) {
        wxEntryCleanup();
        return false;
    }
    // Windows that close must not end the toolkit on their own: the thread's queue decides.
    wxTheApp->SetExitOnFrameDelete(false);
    gIdle.Attach();
    InstallMessageBoxes();
    InstallDialogRunner();
    return true;
}

void StopToolkit() {
    RemoveDialogRunner();
    RemoveMessageBoxes();
    gIdle.Detach();
    // Windows destroyed last are deleted by the toolkit's idle processing; what they asked of
    // the display (the tray icon leaving) is sent before the toolkit goes.
    if (wxTheApp) wxTheApp->ProcessIdle();
    if (Display* display = wxGetX11Display()) XSync(display, False);
    wxEntryCleanup();
}

}  // namespace faces

}  // namespace jov::ui

// The one symbol the program looks up; the object lives as long as the process.
extern "C" __attribute__((visibility("default"))) jov::ui::ToolkitFaces* jov_toolkit_faces() {
    static jov::ui::Library library;
    return &library;
}
