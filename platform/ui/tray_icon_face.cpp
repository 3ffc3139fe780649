#include <wx/bmpbndl.h>
#include <wx/taskbar.h>

#include "platform/ui/wx_face.h"
#include "platform/win/window.h"

namespace jov::ui {

class TrayIcon::ToolkitFace final : public wxTaskBarIcon, public TrayIcon::Face {
  public:
    explicit ToolkitFace(const TrayIcon& owner) : owner_(owner) {
        // GTK's status icon reports the press of a click only: a press stands for the click.
        Bind(wxEVT_TASKBAR_LEFT_DOWN, [this](wxTaskBarIconEvent&) { Notify(kLeftButtonUp); });
        Bind(wxEVT_TASKBAR_LEFT_DCLICK, [this](wxTaskBarIconEvent&) { Notify(kLeftDoubleClick); });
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
    const TrayIcon& owner_;
};

std::unique_ptr<TrayIcon::Face> faces::MakeTrayIcon(TrayIcon& owner) {
    return std::make_unique<TrayIcon::ToolkitFace>(owner);
}

}  // namespace jov::ui
