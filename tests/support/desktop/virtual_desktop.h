#pragma once
// An X11 desktop of a test's own: an Xvfb server on a free display number (DISPLAY is set for
// the test process and the programs it starts), a small XEmbed system tray that docks real
// icons, synthetic keyboard and mouse input (XTest), windows found by title and PNG
// screenshots. Everything ends with the object.

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace jov::test {

class VirtualDesktop {
  public:
    VirtualDesktop();
    ~VirtualDesktop();
    VirtualDesktop(const VirtualDesktop&) = delete;
    VirtualDesktop& operator=(const VirtualDesktop&) = delete;

    // Starts Xvfb and the tray (when asked); false when Xvfb cannot run here.
    bool Start(bool withTray);
    const std::string& DisplayName() const { return display_; }

    // The icons docked in the tray now (their windows).
    std::vector<unsigned long> TrayIcons();
    // Waits (bounded) until the tray holds `count` icons.
    bool WaitForTrayIcons(std::size_t count, std::chrono::milliseconds limit);
    // Clicks a mouse button (1 left, 3 right) on the window's middle; twice for a double click.
    void Click(unsigned long window, int button, bool twice = false);

    // Moves the pointer to the window's middle (the display's focus follows the pointer).
    void PointAt(unsigned long window);
    // Presses and releases the keys (X key names: "Control_L", "Alt_L", "Shift_L", "s") as one
    // chord, in order, then releases them in reverse.
    void PressChord(const std::vector<std::string>& keys);
    void HoldKey(const std::string& key);
    void ReleaseKey(const std::string& key);
    // Grabs Ctrl+Alt+Shift+key on this test's own connection (another client holding it);
    // false when a client holds it already.
    bool GrabChordAsOtherClient(const std::string& key);

    // The first mapped top-level window with this title (0 when none); waits (bounded).
    unsigned long FindWindow(const std::string& title, std::chrono::milliseconds limit);
    // The topmost popup menu shown (a window typed as a popup menu), 0 when none shows; waits
    // (bounded).
    unsigned long FindPopupMenu(std::chrono::milliseconds limit);
    // True when the window no longer shows (unmapped or gone); waits (bounded).
    bool WaitUntilHidden(unsigned long window, std::chrono::milliseconds limit);
    // Clicks a mouse button at a screen point.
    void ClickAt(int x, int y, int button);
    // The window's rectangle on the screen: left, top, right, bottom.
    bool WindowRect(unsigned long window, int rect[4]);
    // Saves the window's pixels as a PNG file.
    bool SaveScreenshot(unsigned long window, const std::filesystem::path& path);

  private:
    struct State;
    std::unique_ptr<State> state_;
    std::string display_;
};

}  // namespace jov::test
