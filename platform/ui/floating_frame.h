#pragma once
// A floating tool window with a small caption of its own (title, pin, roll-up and close
// buttons), the mini frame in which a program's floating window lives. The user moves it by its
// caption and sizes it by its border, down to a minimum and up to the work area of the screen.
// Pinned, it stays as it is; unpinned, it rolls up to its caption when the pointer leaves it and
// unrolls when the pointer comes back. Its caption has no menu. Without the toolkit the frame
// keeps the same state and answers the same calls, so the rules above it run headless.

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/ui/host_window.h"
#include "platform/ui/window_face.h"
#include "platform/win/cstring.h"
#include "platform/win/win_types.h"

namespace jov::ui {

class FloatingFrame {
  public:
    struct Events {
        std::function<void()> onClose;      // the close button, before the frame hides
        std::function<void()> onRollState;  // the frame re-evaluated its roll state
        // A key pressed in the frame (virtual-key code); true when it was consumed.
        std::function<bool(unsigned virtualKey)> onKeyDown;
        // The frame became the active window (brought to front or activated by the user).
        std::function<void()> onFocus;
    };

    static constexpr int kCaptionHeight = 18;
    // The border around caption and body by which the user sizes the frame.
    static constexpr int kBorderWidth = 4;
    // A rolled-up frame: its caption inside the border.
    static constexpr int kRolledUpHeight = kCaptionHeight + 2 * kBorderWidth;
    // The least the user can size a frame to.
    static constexpr int kMinimumWidth = 100;
    static constexpr int kMinimumHeight = 100;

    FloatingFrame();
    ~FloatingFrame();
    FloatingFrame(const FloatingFrame&) = delete;
    FloatingFrame& operator=(const FloatingFrame&) = delete;

    // Makes the frame at the rectangle (screen pixels), shown unless asked otherwise; false when
    // it already exists.
    bool Create(const CString& caption, const RECT& rect, Events events, bool show = true);
    void Destroy();
    bool IsCreated() const { return created_; }

    // The frame's rectangle as it stands (rolled up: the caption only).
    RECT GetWindowRect() const;
    // A new place and size for the frame, kept inside the work area when there is one.
    void Place(const RECT& rect);
    // The part of the screen that windows may use (without the desktop's panels) where the frame
    // stands; nullopt without a face.
    std::optional<RECT> GetWorkArea() const;
    // The size of the body under the caption, inside the border.
    SIZE GetBodySize() const;
    // The rectangles of the frames shown now, but `except`, in the order they were opened (the
    // one opened or shown again last at the end).
    static std::vector<RECT> GetShownFrames(const FloatingFrame* except);
    void Show(bool show);
    bool IsVisible() const { return visible_; }
    // Shows the frame above the other windows with the keyboard focus. Each call stamps the
    // frame with a rising number, so the frame brought forward last has the highest.
    void BringToFront();
    unsigned long GetFrontStamp() const { return frontStamp_; }

    bool IsPinned() const { return pinned_; }
    void SetPinned(bool pinned);
    bool IsRolledUp() const { return rolledUp_; }
    // The height the frame had before it rolled up; 0 when it is not rolled up.
    int GetHeightBeforeRollUp() const { return rolledUp_ ? heightBeforeRollUp_ : 0; }
    // What the pointer leaving and entering do to an unpinned frame.
    void RollUp();
    void Unroll();
    // As a click on the close button: onClose, then the frame hides.
    void PressClose();
    // A key pressed while the frame has the focus.
    bool KeyDown(unsigned virtualKey);
    // The caption offers no menu (no floating, docking or hiding choices).
    static constexpr bool HasCaptionMenu() { return false; }

    const CString& GetCaption() const { return caption_; }
    // A new caption, shown at once in the caption row and as the frame's title.
    void SetCaption(const CString& caption);

    // The body under the caption, where the window's toolbar and its one content child (a
    // grid, a tab window, a property list) are made; the body lays them out (body_layout.h).
    // Empty without a face.
    HostWindow GetBody() const;
    // Lays the body's toolbar and content out now (after its children were made), rather than
    // when the toolkit next has time for it.
    void LayOutBody();

    // The frame on the desktop, made by the toolkit's library.
    class Face : public WindowFace {
      public:
        virtual void ShowPinned(bool pinned) = 0;
        // The frame's rectangle on the screen, and a new one.
        virtual RECT GetFaceRect() const = 0;
        virtual void Place(const RECT& rect) = 0;
        virtual void FocusFace() = 0;
        virtual HostWindow GetBodyHost() const = 0;
        virtual void LayOutBody() = 0;
        virtual void ShowCaption(const CString& caption) = 0;
        virtual std::optional<RECT> GetFaceWorkArea() const = 0;
        virtual SIZE GetBodyClientSize() const = 0;
    };
    class ToolkitFace;

    // The face tells that the user moved or sized the frame.
    void OnPlacedByUser();

  private:
    void ApplyRect();
    // The face's rectangle kept as the frame's own (a rolled-up frame keeps its unrolled height).
    void TakeFaceRect();

    CString caption_;
    RECT rect_{};
    bool created_ = false;
    bool visible_ = false;
    bool pinned_ = true;
    bool rolledUp_ = false;
    int heightBeforeRollUp_ = 0;
    unsigned long frontStamp_ = 0;
    unsigned long openStamp_ = 0;  // rises each time the frame is opened or shown again
    Events events_;
    Face* face_ = nullptr;  // owned by the toolkit once made; gone with Destroy
};

}  // namespace jov::ui
