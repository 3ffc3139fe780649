#pragma once
// The faces of the toolkit library: each is a toolkit window that also answers its owner's face
// interface (toolkit_faces.h). WxFace gives the calls every top-level face shares; the factories
// below are what the library's entry hands out. Internal to the toolkit library.

#include <wx/string.h>

#include <memory>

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

namespace faces {

bool StartToolkit();
void StopToolkit();
void InstallMessageBoxes();
void RemoveMessageBoxes();
bool ShowCheckMessageBox(const CString& caption, const CString& heading, const CString& text,
                         const CString& checkText);
bool IsKeyDown(int virtualKey);
POINT GetCursorPos();

std::unique_ptr<TrayIcon::Face> MakeTrayIcon(TrayIcon& owner);
std::unique_ptr<PopupMenu::Shown> MakePopupMenu(const PopupMenu& model, CFrameWnd* frame);
FloatingFrame::Face* MakeFloatingFrame(FloatingFrame& owner, const RECT& rect);
CalendarPopup::Face* MakeCalendarPopup(CalendarPopup& owner, POINT at, double date,
                                       CalendarPopup::OnAnswer onAnswer);
CBCGPChartCtrl::Face* MakeChart(CBCGPChartCtrl& owner, const CString& title, const RECT& rect);
ColumnChooser::Face* MakeColumnChooser(ColumnChooser& owner, const CString& title);
InfoDialog::Face* MakeInfoDialog(InfoDialog& owner);
FormDialog::Face* MakeFormDialog(FormDialog& owner, const std::vector<CString>& choices);
GridView::Face* MakeGridView(GridView& owner, const CString& title, const RECT& rect, GridViewSource& source);
PropertySheetView::Face* MakePropertySheet(PropertySheetView& owner);

}  // namespace faces

}  // namespace jov::ui
