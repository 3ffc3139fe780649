#pragma once
// A small modeless information box: lines of text, links and an OK button. OK, Enter and Escape
// close it; a click on a link hands its address to the owner rather than to a browser of the
// toolkit's choosing. A box may show a picture from the resource table above its lines, and may
// stand, partly transparent, near the notification area instead of the screen's centre, fading
// in. Without a display it keeps its state and nothing is drawn.

#include <functional>
#include <vector>

#include "platform/ui/window_face.h"
#include "platform/win/cstring.h"

namespace jov::ui {

class InfoDialog {
  public:
    struct Link {
        CString label;
        CString address;
    };
    // An image of the resource table (or an icon, at its own size), or one square cell of an
    // image strip; none with resource 0. A missing or unreadable image leaves the box without a
    // picture.
    struct Picture {
        enum class Kind { Image, Icon };
        unsigned resource = 0;
        int cell = -1;  // -1: the whole image
        int cellSize = 0;
        Kind kind = Kind::Image;  // last, so that an image is given as {resource, cell, size}
    };
    enum class Placement { Centred, NotificationArea };
    struct Content {
        CString caption;
        Picture picture;
        std::vector<CString> lines;
        std::vector<Link> links;  // a link without a label is left out
        Placement placement = Placement::Centred;
        unsigned char opacity = 255;  // 255 opaque
        bool fadeIn = false;          // rises to its opacity in short steps instead of at once
        unsigned smallIcon = 0;       // the caption's icon resource, none with 0
    };
    struct Rect {
        int x = 0, y = 0, width = 0, height = 0;
    };
    // Where a box of that size stands near the notification area: the bottom-right corner of
    // the work area, a margin in, never beyond its top-left corner.
    static Rect NotificationAreaPlace(const Rect& workArea, int width, int height);
    struct Events {
        std::function<void()> onClose;               // after the box has hidden
        std::function<void(const CString&)> onLink;  // the clicked link's address
    };

    InfoDialog() = default;
    ~InfoDialog();
    InfoDialog(const InfoDialog&) = delete;
    InfoDialog& operator=(const InfoDialog&) = delete;

    // Makes the box, centred and in front; false when it exists already.
    bool Create(const Content& content, Events events);
    // The same box, modal: the call returns once it has closed (onClose has run then), while the
    // thread's queue keeps being served. False, and nothing shown, when it exists already or
    // there is no toolkit on this thread. A quit of the thread closes it as OK would.
    bool RunModal(const Content& content, Events events);
    bool IsCreated() const { return created_; }
    const Content& GetContent() const { return content_; }
    void BringToFront();
    // The size of the picture the box shows on the screen; false without a display or a picture.
    bool GetShownPictureSize(int& width, int& height) const;
    // As OK: the box hides and onClose runs.
    void Close();

    // The box on the desktop, made by the toolkit's library.
    class Face : public WindowFace {
      public:
        // The size of the picture shown on the screen; false when none shows.
        virtual bool GetPictureSize(int& width, int& height) const = 0;
        // Shows the box modally until EndModalRun (or the thread's quit) ends the run.
        virtual void RunModalFace() = 0;
        virtual void EndModalRun() = 0;
    };
    class ToolkitFace;

  private:
    Content content_;
    Events events_;
    bool created_ = false;
    bool modalRun_ = false;  // the face is destroyed once its modal run has returned
    Face* face_ = nullptr;   // owned by the toolkit once made
};

}  // namespace jov::ui
