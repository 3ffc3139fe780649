#pragma once
// A modeless sign-in window around an embedded web browser: the browser fills the top, under it
// a status line, an instruction text and the "Retry" and "Close" buttons. The owner tells it
// where to navigate and what to say; a success progress box can be shown over it, ticking on a
// timer of the toolkit's thread. The browser keeps its own context menu off and never relaxes
// its certificate checks. Without a display it keeps its state and nothing is drawn.

#include <functional>

#include "platform/ui/window_face.h"
#include "platform/win/cstring.h"

namespace jov::ui {

class WebSignInView {
  public:
    // A page whose host sends nothing for this long after the browser asked for it is given
    // up as not loaded, as the engine's own requests wait for a connection.
    static constexpr int kPageAnswerSeconds = 30;
    struct Content {
        CString caption;
        CString status;
        CString instruction;
        CString placementKey;  // registry key under HKEY_CURRENT_USER for the window's place
    };
    struct Events {
        std::function<void()> onClose;         // "Close" or the window's close box
        std::function<void()> onRetry;         // "Retry"
        std::function<void()> onProgressTick;  // the progress timer
        std::function<void()> onProgressCancel;
        // The page of a navigation could not be loaded (the host and the browser's reason); the
        // window says so in place of the page.
        std::function<void(const CString& host, const CString& reason)> onLoadFailed;
    };
    struct Progress {
        CString caption;
        CString message;
        CString secondMessage;
        int range = 0;
        int tickMs = 0;
    };

    WebSignInView() = default;
    ~WebSignInView();
    WebSignInView(const WebSignInView&) = delete;
    WebSignInView& operator=(const WebSignInView&) = delete;

    // Makes the window, shown and in front; false when it exists already or no toolkit runs on
    // this thread (the state is kept all the same).
    bool Create(const Content& content, Events events);
    bool HasWindow() const { return face_ != nullptr; }
    const Content& GetContent() const { return content_; }

    void SetTexts(const CString& status, const CString& instruction);
    // Sends the browser to the address.
    void Navigate(const CString& address);
    // The address of the last navigation asked for (empty before).
    const CString& GetLastNavigation() const { return navigation_; }
    // The owner has no page to show (its address could not be had): the window says so in the
    // page's place as for a page that could not be loaded (LoadFailureText), until the next
    // navigation. The event onLoadFailed is the browser's alone.
    void ShowLoadFailure(const CString& host, const CString& reason);
    // What ShowLoadFailure put in the page's place; empty once a navigation followed.
    const CString& GetShownFailure() const { return shownFailure_; }

    // What the window shows in place of a page that could not be loaded: the host, the reason,
    // and that Retry tries again.
    static CString LoadFailureText(const CString& host, const CString& reason);
    // The host part of an address ("127.0.0.1:8601" of "http://127.0.0.1:8601/a?b"): the rest of
    // a sign-in address carries its state and is never shown.
    static CString HostOf(const CString& address);

    void ShowProgress(const Progress& progress);
    void SetProgressPosition(int position);
    void HideProgress();
    bool IsProgressShown() const { return progressShown_; }

    void BringToFront();
    // Saves the window's place and takes the window away; no event follows.
    void Destroy();

    // The window on the desktop, made by the browser library.
    class Face : public WindowFace {
      public:
        virtual void SetTexts(const CString& status, const CString& instruction) = 0;
        virtual void Navigate(const CString& address) = 0;
        // The text in the page's place (the browser shows no page).
        virtual void ShowFailureText(const CString& text) = 0;
        virtual void ShowProgress(const Progress& progress) = 0;
        virtual void SetProgressPosition(int position) = 0;
        virtual void HideProgress() = 0;
        // Saves the window's place and hides it for good.
        virtual void Leave() = 0;
    };
    class ToolkitFace;

  private:
    Content content_;
    CString navigation_;
    CString shownFailure_;
    bool progressShown_ = false;
    Face* face_ = nullptr;  // owned by the toolkit once made
};

}  // namespace jov::ui
