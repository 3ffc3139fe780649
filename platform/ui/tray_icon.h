#pragma once
// The notification-area icon of a program: an icon from the resource table and a tip, shown in
// the desktop's tray (an XEmbed system tray). Mouse clicks come back to the notification window
// as its callback message with the icon id in wParam and the mouse message in lParam
// (514 left button up, 515 left double click, 517 right button up); two left presses within
// the desktop's double-click time are a click and a double click. Without the toolkit the icon
// is state only.

#include <cstdint>
#include <memory>
#include <string_view>

#include "platform/win/cstring.h"
#include "platform/win/hwnd.h"

namespace jov::ui {

// Pairs a button's presses into double clicks as the desktop does: a press within the desktop's
// double-click time of an unpaired press completes a double click, and the press after that
// starts anew. Times are the display's event times (milliseconds, wrapping round).
class ClickPairing {
  public:
    // True when this press completes a double click.
    bool Press(std::uint32_t time, std::uint32_t doubleClickMs);

  private:
    bool unpaired_ = false;
    std::uint32_t firstTime_ = 0;
};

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
    // The mouse message of a left press at that time, as Windows reports the clicks: the first
    // press of a pair is a click (kLeftButtonUp), the second a double click (kLeftDoubleClick).
    unsigned LeftPressMessage(std::uint32_t time, std::uint32_t doubleClickMs);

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
    ClickPairing leftPresses_;
    std::unique_ptr<Face> face_;
};

}  // namespace jov::ui
