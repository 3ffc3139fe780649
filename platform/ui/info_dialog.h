#pragma once
// A small modeless information box: lines of text, links and an OK button. OK, Enter and Escape
// close it; a click on a link hands its address to the owner rather than to a browser of the
// toolkit's choosing. Without a display it keeps its state and nothing is drawn.

#include <functional>
#include <vector>

#include "platform/win/cstring.h"

namespace jov::ui {

class InfoDialog {
  public:
    struct Link {
        CString label;
        CString address;
    };
    struct Content {
        CString caption;
        std::vector<CString> lines;
        std::vector<Link> links;  // a link without a label is left out
    };
    struct Events {
        std::function<void()> onClose;                   // after the box has hidden
        std::function<void(const CString&)> onLink;      // the clicked link's address
    };

    InfoDialog() = default;
    ~InfoDialog();
    InfoDialog(const InfoDialog&) = delete;
    InfoDialog& operator=(const InfoDialog&) = delete;

    // Makes the box, centred and in front; false when it exists already.
    bool Create(const Content& content, Events events);
    bool IsCreated() const { return created_; }
    const Content& GetContent() const { return content_; }
    void BringToFront();
    // As OK: the box hides and onClose runs.
    void Close();

  private:
    class Face;
    Content content_;
    Events events_;
    bool created_ = false;
    Face* face_ = nullptr;  // owned by the toolkit once made
};

}  // namespace jov::ui
