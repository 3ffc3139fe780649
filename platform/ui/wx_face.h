#pragma once
// The faces of the toolkit library: each is a toolkit window that also answers its owner's face
// interface (toolkit_faces.h). WxFace gives the calls every top-level face shares; the factories
// below are what the library's entry hands out. Internal to the toolkit library.

#include <wx/bmpbndl.h>
#include <wx/panel.h>
#include <wx/string.h>
#include <wx/window.h>

#include <memory>
#include <string>

#include "platform/ui/resource_table.h"
#include "platform/ui/toolkit_faces.h"

namespace jov::ui {

template <class Interface, class Window>
class WxFace : public Window, public Interface {
  public:
    using Window::Window;

    void ShowFace(bool show) override { Window::Show(show); }
    bool IsFaceShown() const override { return Window::IsShown(); }
    void RaiseFace() override { Window::Raise(); }
    void DestroyFace() override { Window::Destroy(); }
};

inline wxString Wx(const CString& text) { return wxString(text.GetString()); }
inline CString FromWx(const wxString& text) { return CString(text.wc_str()); }

// The toolkit's window behind a host, and a host for a window.
inline wxWindow* HostedIn(HostWindow host) { return static_cast<wxWindow*>(host.Get()); }
inline HostWindow HostOf(wxWindow* window) { return HostWindow(window); }
// A window's rectangle on the screen.
inline RECT ScreenRectOf(const wxWindow& window) {
    const wxRect screen = window.GetScreenRect();
    return RECT{screen.GetLeft(), screen.GetTop(), screen.GetRight() + 1, screen.GetBottom() + 1};
}
// A host whose content fills it: a tab's page, a pane. Children made later fill it as they come.
class FillingPanel : public wxPanel {
  public:
    explicit FillingPanel(wxWindow* parent) : wxPanel(parent, wxID_ANY) {
        Bind(wxEVT_SIZE, [this](wxSizeEvent&) { Fill(); });
    }
    void AddChild(wxWindowBase* child) override {
        wxPanel::AddChild(child);
        CallAfter([this] { Fill(); });
    }

  private:
    void Fill() {
        const wxSize size = GetClientSize();
        // A page not laid out yet has no size to give; its children keep theirs until it has.
        if (size.x <= 0 || size.y <= 0) return;
        for (wxWindow* child : GetChildren())
            if (!child->IsTopLevel()) child->SetSize(0, 0, size.x, size.y);
    }
};

// A command's picture (its toolbar button's) drawn at the size; none (not IsOk) when the
// program has no picture for the command.
inline wxBitmapBundle CommandPictureOf(unsigned command, const wxSize& size) {
    const std::string_view svg = FindResource(ResourceKind::CommandImage, command);
    if (svg.empty()) return wxBitmapBundle();
    const std::string text(svg);
    return wxBitmapBundle::FromSVG(text.c_str(), size);
}

// The name a toolbar's window carries, by which the body of a floating frame tells it from the
// content child it lays out beneath it.
inline constexpr char kToolbarWindowName[] = "jovToolbar";

namespace faces {

bool StartToolkit();
void StopToolkit();
void InstallMessageBoxes();
void RemoveMessageBoxes();
// The modal runner of the dialogs made from dialog resources (template_dialog_face.cpp).
void InstallDialogRunner();
void RemoveDialogRunner();
bool ShowCheckMessageBox(const CString& caption, const CString& heading, const CString& text,
                         const CString& checkText);
bool IsKeyDown(int virtualKey);
POINT GetCursorPos();

std::unique_ptr<TrayIcon::Face> MakeTrayIcon(TrayIcon& owner);
std::unique_ptr<PopupMenu::Shown> MakePopupMenu(const PopupMenu& model, CFrameWnd* frame);
FloatingFrame::Face* MakeFloatingFrame(FloatingFrame& owner, const RECT& rect);
MainFrameWindow::Face* MakeMainFrame(MainFrameWindow& owner, const RECT& rect, bool centred);
CalendarPopup::Face* MakeCalendarPopup(CalendarPopup& owner, POINT at, double date,
                                       CalendarPopup::OnAnswer onAnswer);
CBCGPChartCtrl::Face* MakeChart(CBCGPChartCtrl& owner, const CString& title, const RECT& rect);
ColumnChooser::Face* MakeColumnChooser(ColumnChooser& owner, const CString& title);
InfoDialog::Face* MakeInfoDialog(InfoDialog& owner);
FormDialog::Face* MakeFormDialog(FormDialog& owner, const std::vector<CString>& choices);
RibbonTabWindow::Face* MakeRibbonTabWindow(RibbonTabWindow& owner);
GridView::Face* MakeGridView(GridView& owner, const CString& title, const RECT& rect, GridViewSource& source);
PropertySheetView::Face* MakePropertySheet(PropertySheetView& owner);
GridView::Face* MakeChildGridView(GridView& owner, HostWindow host, GridViewSource& source);
ToolbarView::Face* MakeToolbar(ToolbarView& owner, HostWindow host, SIZE imageSize,
                               std::vector<ToolbarItem> items, ToolbarView::Events events);
CBCGPTabWnd::Face* MakeTabWnd(CBCGPTabWnd& owner, HostWindow host);
PropertyListView::Face* MakePropertyList(PropertyListView& owner, HostWindow host);
TreeView::Face* MakeTreeView(TreeView& owner, HostWindow host);
LogTextView::Face* MakeLogTextView(LogTextView& owner, HostWindow host);
CBCGPChartCtrl::Face* MakeChildChart(CBCGPChartCtrl& owner, HostWindow host);
CBCGPVisualContainerCtrl::Face* MakeVisualContainer(CBCGPVisualContainerCtrl& owner, HostWindow host);
SplitterView::Face* MakeSplitter(SplitterView& owner, HostWindow host);
ColumnSplitterView::Face* MakeColumnSplitter(ColumnSplitterView& owner, HostWindow host);

// Printing (print_job_face.cpp).
bool RunPrint(PrintPageSource& source, bool withDialog);
bool RunPrinterSetup();
bool GetPageSetup(PrintPageSetup& setup);
bool SetPageSetup(const PrintPageSetup& setup);
PrintPreview::Face* MakePrintPreview(PrintPreview& owner, PrintPageSource& source);
// The modal dialogs (modal_run.h runs them).
std::optional<CString> ChooseFile(const FileDialog::Request& request);
bool RunTextPrompt(const TextPromptDialog::Layout& layout, CString& text);
void RunToolbarEdit(ToolbarEditDialog& dialog);

}  // namespace faces

}  // namespace jov::ui
