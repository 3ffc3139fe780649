#pragma once
// CHiddenFrame: the GUI thread's invisible frame. Its window is the engine's notification
// window: every worker posts its WM_USER messages to it. It ticks once a second, holds the tray
// icon, and its closing ends the GUI thread.
// It owns the 24 floating windows by slot (each window class fills its slot when it is built),
// the global hot keys and the tray icon.

#include <array>
#include <atomic>
#include <memory>

#include "engine/gui/floating_slots.h"
#include "engine/gui/floating_window.h"
#include "engine/gui/hotkey_handler.h"
#include "engine/gui/tray_icon.h"
#include "platform/ui/popup_menu.h"
#include "platform/win/frame_wnd.h"

class CGuiThread;

class CHiddenFrame : public CFrameWnd {
    DECLARE_DYNAMIC(CHiddenFrame)
  public:
    static constexpr UINT_PTR kTimerId = 1;
    static constexpr UINT kTimerMs = 1000;

    explicit CHiddenFrame(CGuiThread* thread = nullptr);
    ~CHiddenFrame() override;

    // Makes the frame's window on the calling thread (the GUI thread); FALSE on failure.
    BOOL LoadFrame();

    CTrayIcon2& GetTrayIcon() { return m_trayIcon; }
    CHotkeyHandler& GetHotkeys() { return m_hotkeys; }

    // The floating window of a slot (null while none is built for it). The frame owns it.
    CjovBCGPDockingControlBar* GetFloatingWindow(FloatingSlot slot) const;
    void SetFloatingWindow(FloatingSlot slot, std::unique_ptr<CjovBCGPDockingControlBar> window);
    // Re-applies the grid colours in every floating window, opened or not.
    void ApplyGridColorsToAllWindows();

    // The hot keys: Ctrl+Alt+Shift with the key; the callback posts WM_USER+3 (code, 517).
    struct HotkeyCode {
        WORD key;
        WPARAM code;
    };
    static const std::array<HotkeyCode, 11> kHotkeys;
    // Ticks of the window timer handled so far.
    int GetTimerTicks() const { return m_nTimerTicks.load(); }
    // Tray notifications (WM_USER+3) handled so far, and the last one's parameters.
    int GetTrayNotifications() const { return m_nTrayNotifications.load(); }
    WPARAM GetLastTrayCode() const { return m_lastTrayCode.load(); }
    LPARAM GetLastTrayMouse() const { return m_lastTrayMouse.load(); }
    // The tray menu while it is open (null otherwise), and the menus shown so far.
    const jov::ui::PopupMenu* GetOpenTrayMenu() const { return m_pOpenTrayMenu.load(); }
    int GetTrayMenusShown() const { return m_nTrayMenusShown.load(); }
    // The last command the frame received (menu items, the application's commands).
    UINT GetLastCommand() const { return m_nLastCommand.load(); }

  protected:
    int OnCreate();
    void OnTimer(UINT_PTR nIDEvent);
    void OnClose();
    void OnEngineExit();
    LRESULT OnTrayStatus(WPARAM wParam, LPARAM lParam);
    LRESULT OnSourceChanged(WPARAM wParam, LPARAM lParam);
    LRESULT OnDialogClosed(WPARAM wParam, LPARAM lParam);
    LRESULT OnShowStatusPage(WPARAM wParam, LPARAM lParam);
    LRESULT OnTrayNotify(WPARAM wParam, LPARAM lParam);
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void PostNcDestroy() override;

  private:
    LRESULT OnCreateMessage(WPARAM, LPARAM) { return OnCreate(); }
    // Builds the tray menu and shows it at the pointer until an item is picked or it closes.
    void ShowTrayMenu(bool byHotkey);

    CGuiThread* m_pThread;
    // Members in construction order: destruction stops the hot keys, then destroys the floating
    // windows (last slot first), then takes the icon out of the tray.
    CTrayIcon2 m_trayIcon;
    std::array<std::unique_ptr<CjovBCGPDockingControlBar>, kFloatingSlotCount> m_floating;
    CHotkeyHandler m_hotkeys;
    bool m_bTimerBusy = false;
    std::atomic<int> m_nTimerTicks{0};
    std::atomic<int> m_nTrayNotifications{0};
    std::atomic<WPARAM> m_lastTrayCode{0};
    std::atomic<LPARAM> m_lastTrayMouse{0};
    std::atomic<const jov::ui::PopupMenu*> m_pOpenTrayMenu{nullptr};
    std::atomic<int> m_nTrayMenusShown{0};
    std::atomic<UINT> m_nLastCommand{0};
    // Set once the program information went to support in this run.
    bool m_bProgramInfoSent = false;

    DECLARE_MESSAGE_MAP()
};
