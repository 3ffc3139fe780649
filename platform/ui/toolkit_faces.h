#pragma once
// The drawing side of this layer's windows lives in libraries of their own, so that a program
// without a display maps none of the toolkit: libjovui.so (wxWidgets over GTK 3) is loaded when
// the toolkit starts, libjovbrowser.so (the toolkit's web view over WebKitGTK) when the first
// browser or sign-in window opens. Each window class keeps its state here and asks the loaded
// library for its face through the factories below; the faces call back into their owners.
// Only the layer's own sources include this file.

#include <memory>
#include <optional>

#include "platform/ui/calendar_popup.h"
#include "platform/ui/chart.h"
#include "platform/ui/column_chooser.h"
#include "platform/ui/column_splitter_view.h"
#include "platform/ui/file_dialog.h"
#include "platform/ui/floating_frame.h"
#include "platform/ui/form_dialog.h"
#include "platform/ui/grid_view.h"
#include "platform/ui/info_dialog.h"
#include "platform/ui/log_text_view.h"
#include "platform/ui/main_frame_window.h"
#include "platform/ui/page_browser.h"
#include "platform/ui/popup_menu.h"
#include "platform/ui/print_job.h"
#include "platform/ui/property_list_view.h"
#include "platform/ui/property_sheet_view.h"
#include "platform/ui/ribbon_tab_window.h"
#include "platform/ui/splitter_view.h"
#include "platform/ui/tab_wnd.h"
#include "platform/ui/text_prompt_dialog.h"
#include "platform/ui/toolbar_edit_dialog.h"
#include "platform/ui/toolbar_view.h"
#include "platform/ui/tray_icon.h"
#include "platform/ui/tree_view.h"
#include "platform/ui/web_sign_in_view.h"
#include "platform/win/cstring.h"
#include "platform/win/win_types.h"

class CFrameWnd;

namespace jov::ui {

// The toolkit library's entry: the toolkit itself and a face for each window class.
class ToolkitFaces {
  public:
    virtual ~ToolkitFaces() = default;

    // Starts the toolkit on the calling thread (the display is known to open); false when it
    // refuses. Stop ends it on the same thread.
    virtual bool StartToolkit() = 0;
    virtual void StopToolkit() = 0;
    // Asks for the toolkit's queued events and idle events at the loop's next free turn (after
    // what is ready, before the loop waits); from any thread.
    virtual void RequestIdleTurn() = 0;

    virtual bool IsKeyDown(int virtualKey) = 0;
    virtual POINT GetCursorPos() = 0;
    virtual bool ShowCheckMessageBox(const CString& caption, const CString& heading, const CString& text,
                                     const CString& checkText) = 0;

    virtual std::unique_ptr<TrayIcon::Face> MakeTrayIcon(TrayIcon& owner) = 0;
    virtual std::unique_ptr<PopupMenu::Shown> MakePopupMenu(const PopupMenu& model, CFrameWnd* frame) = 0;
    virtual FloatingFrame::Face* MakeFloatingFrame(FloatingFrame& owner, const RECT& rect) = 0;
    // A program's main frame at the rectangle, or centred on the screen at its size.
    virtual MainFrameWindow::Face* MakeMainFrame(MainFrameWindow& owner, const RECT& rect, bool centred) = 0;
    virtual CalendarPopup::Face* MakeCalendarPopup(CalendarPopup& owner, POINT at, double date,
                                                   CalendarPopup::OnAnswer onAnswer) = 0;
    virtual CBCGPChartCtrl::Face* MakeChart(CBCGPChartCtrl& owner, const CString& title,
                                            const RECT& rect) = 0;
    virtual ColumnChooser::Face* MakeColumnChooser(ColumnChooser& owner, const CString& title) = 0;
    virtual InfoDialog::Face* MakeInfoDialog(InfoDialog& owner) = 0;
    virtual FormDialog::Face* MakeFormDialog(FormDialog& owner, const std::vector<CString>& choices) = 0;
    virtual RibbonTabWindow::Face* MakeRibbonTabWindow(RibbonTabWindow& owner) = 0;
    virtual GridView::Face* MakeGridView(GridView& owner, const CString& title, const RECT& rect,
                                         GridViewSource& source) = 0;
    virtual PropertySheetView::Face* MakePropertySheet(PropertySheetView& owner) = 0;
    // The child controls of a floating window, each made in a host window (host_window.h).
    virtual GridView::Face* MakeChildGridView(GridView& owner, HostWindow host, GridViewSource& source) = 0;
    virtual ToolbarView::Face* MakeToolbar(ToolbarView& owner, HostWindow host, SIZE imageSize,
                                           std::vector<ToolbarItem> items, ToolbarView::Events events) = 0;
    virtual CBCGPTabWnd::Face* MakeTabWnd(CBCGPTabWnd& owner, HostWindow host) = 0;
    virtual PropertyListView::Face* MakePropertyList(PropertyListView& owner, HostWindow host) = 0;
    // The Status window's controls: its tree, a log's text and the splitter between them.
    virtual TreeView::Face* MakeTreeView(TreeView& owner, HostWindow host) = 0;
    virtual LogTextView::Face* MakeLogTextView(LogTextView& owner, HostWindow host) = 0;
    // The charts of a tab page: one chart, or a container of a text and several charts.
    virtual CBCGPChartCtrl::Face* MakeChildChart(CBCGPChartCtrl& owner, HostWindow host) = 0;
    virtual CBCGPVisualContainerCtrl::Face* MakeVisualContainer(CBCGPVisualContainerCtrl& owner,
                                                                HostWindow host) = 0;
    virtual SplitterView::Face* MakeSplitter(SplitterView& owner, HostWindow host) = 0;
    virtual ColumnSplitterView::Face* MakeColumnSplitter(ColumnSplitterView& owner, HostWindow host) = 0;

    // Printing (print_job.h): a job with or without the print dialog, the page setup the process
    // keeps, and the preview window.
    virtual bool RunPrint(PrintPageSource& source, bool withDialog) = 0;
    virtual bool RunPrinterSetup() = 0;
    virtual bool GetPageSetup(PrintPageSetup& setup) = 0;
    virtual bool SetPageSetup(const PrintPageSetup& setup) = 0;
    virtual PrintPreview::Face* MakePrintPreview(PrintPreview& owner, PrintPageSource& source) = 0;
    // The modal dialogs: each call returns once its window has closed, the thread's queue served
    // meanwhile. The file the user picked (none for Cancel); the prompt's text after OK.
    virtual std::optional<CString> ChooseFile(const FileDialog::Request& request) = 0;
    virtual bool RunTextPrompt(const TextPromptDialog::Layout& layout, CString& text) = 0;
    virtual void RunToolbarEdit(ToolbarEditDialog& dialog) = 0;
    // Ends every modal run of the calling thread as Cancel would (the thread is told to quit).
    virtual void EndModalRuns() = 0;
};

// The browser library's entry: the windows that show web pages.
class BrowserFaces {
  public:
    virtual ~BrowserFaces() = default;
    virtual PageBrowser::Face* MakePageBrowser(PageBrowser& owner, PageBrowser::Events events) = 0;
    virtual WebSignInView::Face* MakeWebSignInView(WebSignInView& owner, WebSignInView::Events events) = 0;
};

// The toolkit library's faces; only while the toolkit runs (OnToolkitThread or ToolkitRunning).
ToolkitFaces& Faces();
// The browser library's faces, loaded on the first call; null (and one status line on the
// standard error) when it does not load.
BrowserFaces* Browser();

}  // namespace jov::ui
