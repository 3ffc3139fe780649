#include "platform/ui/tray_icon.h"

#include "platform/ui/resource_table.h"
#include "platform/ui/toolkit.h"
#include "platform/ui/toolkit_faces.h"

namespace jov::ui {

bool ClickPairing::Press(std::uint32_t time, std::uint32_t doubleClickMs) {
    // Unsigned difference: the display's clock wraps round; a press that seems earlier is a new
    // one.
    if (unpaired_ && time - firstTime_ <= doubleClickMs) {
        unpaired_ = false;
        return true;
    }
    unpaired_ = true;
    firstTime_ = time;
    return false;
}

unsigned TrayIcon::LeftPressMessage(std::uint32_t time, std::uint32_t doubleClickMs) {
    return leftPresses_.Press(time, doubleClickMs) ? kLeftDoubleClick : kLeftButtonUp;
}

TrayIcon::TrayIcon(HWND notifyWindow, unsigned callbackMessage, unsigned iconId)
    : notifyWindow_(notifyWindow), callbackMessage_(callbackMessage), iconId_(iconId) {}

TrayIcon::~TrayIcon() { Remove(); }

bool TrayIcon::Show(unsigned iconResource, const CString& tip) {
    std::string_view svg = FindResource(ResourceKind::Icon, iconResource);
    if (svg.empty()) return false;
    if (!tip.IsEmpty()) tip_ = tip;
    if (OnToolkitThread()) {
        if (!face_) face_ = Faces().MakeTrayIcon(*this);
        if (!face_->ShowIcon(svg, tip_)) return false;
    }
    icon_ = iconResource;
    shown_ = true;
    return true;
}

void TrayIcon::Remove() {
    if (face_) {
        face_->RemoveFromTray();
        face_.reset();
    }
    shown_ = false;
}

}  // namespace jov::ui
