#pragma once
// A browser of the program's own, kept out of sight, whose pages the program reads and fills: each
// page that has loaded is handed to the owner as forms of input elements and a cookie text, all
// answered by scripts run in the page. Pages open no dialog boxes, and the browser never relaxes
// its certificate checks. The toolkit's thread only: without the toolkit nothing is made.

#include <functional>
#include <string>

#include "platform/ui/html_page.h"
#include "platform/win/cstring.h"

namespace jov::ui {

class PageBrowser {
  public:
    struct Events {
        // A page has loaded (its address as the browser shows it); the page is valid for the call.
        std::function<void(IHtmlDocument& page, const CString& address)> onLoaded;
        // A page could not be loaded (no answer, refused, a certificate refused), with the
        // browser's reason.
        std::function<void(const CString& address, const CString& reason)> onFailed;
    };

    PageBrowser() = default;
    ~PageBrowser();
    PageBrowser(const PageBrowser&) = delete;
    PageBrowser& operator=(const PageBrowser&) = delete;

    // Makes the browser; false off the toolkit's thread or when it exists already.
    bool Open(Events events);
    bool IsOpen() const { return face_ != nullptr; }
    void Navigate(const CString& address);
    // Takes the browser away; asked for inside one of its events, it goes once the event returns.
    void Close();

    // The text as a script's string literal: every character that is not a letter, a digit or a
    // blank written as an escape, so that no text can end the literal or the script.
    static std::string ScriptString(const CString& text);

    // The browser's window, made by the browser library; it deletes itself once it ends.
    class Face {
      public:
        virtual void Navigate(const CString& address) = 0;
        // The owner lets go: the window goes now, or after the event it is inside.
        virtual void End() = 0;

      protected:
        ~Face() = default;
    };
    class ToolkitFace;

  private:
    Face* face_ = nullptr;  // owned by the toolkit once made
};

}  // namespace jov::ui
