#pragma once
// The notification-area icon of a program: an icon from the resource table and a tip, shown in
// the desktop's tray (an XEmbed system tray). Mouse clicks come back to the notification window
// as its callback message with the icon id in wParam and the mouse message in lParam
// (514 left button up, 515 left double click, 517 right button up). Without the toolkit the
// icon is state only.

#include <memory>
#include <string_view>

#include "platform/win/cstring.h"
#include "platform/win/hwnd.h"

namespace jov::ui {

class TrayIcon {
  public:
    static constexpr unsigned kLeftButtonUp = 0x0202;
    static constexpr unsigned kLeftDoubleClick = 0x0203;
    static constexpr unsigned kRightButtonUp = 0x0205;

    TrayIcon(HWND notifyWindow, unsigned callbackMessage, unsigned iconId);
    ~TrayIcon();
    TrayIcon(const TrayIcon&) = delete;
    TrayIcon& operator=(const TrayIcon&) = delete;

    // Shows (or changes) the icon; an empty tip keeps the one shown. False when the resource
    // is missing or the desktop refused the icon.
    bool Show(unsigned iconResource, const CString& tip);
    void Remove();

    bool IsShown() const { return shown_; }
    unsigned ShownIcon() const { return icon_; }
    const CString& ShownTip() const { return tip_; }
    // True when a toolkit icon stands behind this one.
    bool HasFace() const { return face_ != nullptr; }

    // The icon on the desktop, made by the toolkit's library.
    class Face {
      public:
        virtual ~Face() = default;
        // The icon's SVG text drawn at the tray's size, with the tip; false when refused.
        virtual bool ShowIcon(std::string_view svg, const CString& tip) = 0;
        virtual void RemoveFromTray() = 0;
    };
    class ToolkitFace;

  private:
    HWND notifyWindow_;
    unsigned callbackMessage_;
    unsigned iconId_;
    bool shown_ = false;
    unsigned icon_ = 0;
    CString tip_;
    std::unique_ptr<Face> face_;
};

}  // namespace jov::ui
