#include <wx/bmpbndl.h>
#include <wx/settings.h>
#include <wx/taskbar.h>

#include <chrono>

#include "platform/ui/gtk_calls.h"
#include "platform/ui/wx_face.h"
#include "platform/win/window.h"

namespace jov::ui {

namespace {

// The time of the press being handled, on the display's clock; the program's own clock when the
// toolkit gives none.
std::uint32_t PressTime() {
    const gtk::Calls& calls = gtk::GetCalls();
    if (calls.currentEventTime)
        if (const guint32 time = calls.currentEventTime()) return time;
    return static_cast<std::uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                          std::chrono::steady_clock::now().time_since_epoch())
                                          .count());
}

// The desktop's double-click time (GTK's setting), 500 ms as on Windows when it says none.
std::uint32_t DoubleClickTime() {
    const int time = wxSystemSettings::GetMetric(wxSYS_DCLICK_MSEC);
    return time > 0 ? static_cast<std::uint32_t>(time) : 500;
}

}  // namespace

class TrayIcon::ToolkitFace final : public wxTaskBarIcon, public TrayIcon::Face {
  public:
    explicit ToolkitFace(TrayIcon& owner) : owner_(owner) {
        // GTK's status icon reports each press of the left button, not the click or the double
        // click: the presses are paired by their times here. The toolkit's own double-click
        // event only stands in for a press no handler took, so none comes.
        Bind(wxEVT_TASKBAR_LEFT_DOWN, [this](wxTaskBarIconEvent&) {
            Notify(owner_.LeftPressMessage(PressTime(), DoubleClickTime()));
        });
        Bind(wxEVT_TASKBAR_RIGHT_DOWN, [this](wxTaskBarIconEvent&) { Notify(kRightButtonUp); });
    }

    bool ShowIcon(std::string_view svg, const CString& tip) override {
        std::string text(svg);
        wxBitmapBundle bundle = wxBitmapBundle::FromSVG(text.data(), wxSize(16, 16));
        return SetIcon(bundle, Wx(tip));
    }
    void RemoveFromTray() override { RemoveIcon(); }

  private:
    void Notify(unsigned mouseMessage) {
        ::PostMessage(owner_.notifyWindow_, owner_.callbackMessage_, owner_.iconId_, mouseMessage);
    }
    TrayIcon& owner_;
};

std::unique_ptr<TrayIcon::Face> faces::MakeTrayIcon(TrayIcon& owner) {
    return std::make_unique<TrayIcon::ToolkitFace>(owner);
}

}  // namespace jov::ui
