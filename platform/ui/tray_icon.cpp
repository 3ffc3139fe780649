#include "platform/ui/tray_icon.h"

#include <wx/bmpbndl.h>
#include <wx/taskbar.h>

#include "platform/ui/resource_table.h"
#include "platform/ui/toolkit.h"
#include "platform/win/text_convert.h"
#include "platform/win/window.h"

namespace jov::ui {

class TrayIcon::Face : public wxTaskBarIcon {
  public:
    explicit Face(const TrayIcon& owner) : owner_(owner) {
        // GTK's status icon reports the press of a click only: a press stands for the click.
        Bind(wxEVT_TASKBAR_LEFT_DOWN, [this](wxTaskBarIconEvent&) { Notify(kLeftButtonUp); });
        Bind(wxEVT_TASKBAR_LEFT_DCLICK, [this](wxTaskBarIconEvent&) { Notify(kLeftDoubleClick); });
        Bind(wxEVT_TASKBAR_RIGHT_DOWN, [this](wxTaskBarIconEvent&) { Notify(kRightButtonUp); });
    }

  private:
    void Notify(unsigned mouseMessage) {
        ::PostMessage(owner_.notifyWindow_, owner_.callbackMessage_, owner_.iconId_, mouseMessage);
    }
    const TrayIcon& owner_;
};

TrayIcon::TrayIcon(HWND notifyWindow, unsigned callbackMessage, unsigned iconId)
    : notifyWindow_(notifyWindow), callbackMessage_(callbackMessage), iconId_(iconId) {}

TrayIcon::~TrayIcon() { Remove(); }

bool TrayIcon::Show(unsigned iconResource, const CString& tip) {
    std::string_view svg = FindResource(ResourceKind::Icon, iconResource);
    if (svg.empty()) return false;
    if (!tip.IsEmpty()) tip_ = tip;
    if (OnToolkitThread()) {
        if (!face_) face_ = std::make_unique<Face>(*this);
        std::string text(svg);
        wxBitmapBundle bundle = wxBitmapBundle::FromSVG(text.data(), wxSize(16, 16));
        if (!face_->SetIcon(bundle, wxString(tip_.GetString()))) return false;
    }
    icon_ = iconResource;
    shown_ = true;
    return true;
}

void TrayIcon::Remove() {
    if (face_) {
        face_->RemoveIcon();
        face_.reset();
    }
    shown_ = false;
}

}  // namespace jov::ui
