#pragma once
// A ribbon's tab as a small window of its own, where no spreadsheet draws the ribbon: the tab's
// label as the window's title, each group under its label as a row of large buttons. A button
// shows its label (and its picture, when it has one), its screen tip and super tip as its tool
// tip; a toggle is drawn pressed or not as it is told. Hidden buttons and groups are left out.
// A click reaches the owner with the button's id; what the button does and how it looks after
// are the owner's, who updates the window. Without a display it keeps its state and nothing is
// drawn.

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/ui/window_face.h"
#include "platform/win/cstring.h"

namespace jov::ui {

class RibbonTabWindow {
  public:
    // The layout in pixels: the groups side by side, kMargin from the window's edges; the
    // visible buttons of a group in a row, all of the size the largest needs (at least the
    // minimum), kGap apart; the group's label under them.
    static constexpr int kMargin = 8;
    static constexpr int kGap = 6;
    static constexpr int kMinButtonWidth = 64;
    static constexpr int kMinButtonHeight = 56;
    struct Button {
        CString id;
        CString label;
        CString screenTip;
        CString superTip;
        bool visible = true;
        bool enabled = true;
        bool toggles = false;
        bool pressed = false;
        std::vector<std::uint8_t> picture;  // a PNG file; none when empty
    };
    struct Group {
        CString label;
        bool visible = true;
        std::vector<Button> buttons;
    };
    struct Content {
        CString title;
        std::vector<Group> groups;
    };
    struct Events {
        std::function<void(const CString& id)> onClick;
        std::function<void()> onClose;  // the user closed the window
    };

    RibbonTabWindow() = default;
    ~RibbonTabWindow();
    RibbonTabWindow(const RibbonTabWindow&) = delete;
    RibbonTabWindow& operator=(const RibbonTabWindow&) = delete;

    // Shows the window with the content; false when it exists already.
    bool Create(const Content& content, Events events);
    // The content drawn anew (a toggle's state, a button that came or went).
    void Update(const Content& content);
    const Content& GetContent() const { return content_; }
    bool IsCreated() const { return created_; }
    // A button as the user clicks it: the owner hears of a visible, enabled button.
    void Click(const CString& id);
    // As the user's close box.
    void Close();
    // The tool tip a button shows: its screen tip, then its super tip on lines of their own.
    static CString ToolTipOf(const Button& button);

    // The window on the desktop, made by the toolkit's library.
    class Face : public WindowFace {
      public:
        virtual void ShowContent() = 0;
    };

  private:
    const Button* Find(const CString& id) const;
    Content content_;
    Events events_;
    bool created_ = false;
    Face* face_ = nullptr;
};

}  // namespace jov::ui
