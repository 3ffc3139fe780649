#pragma once
// The views of the engine's two document templates. The automation documents' view draws
// nothing. The internal template serves the Yahoo sign-in: an embedded page signs in with the
// user's stored credentials and captures the sign-in cookie, which the main frame stores.
//
// The sign-in works on a model of the loaded page (forms, input elements, cookie). The browser
// behind the view, out of sight, lives on the GUI thread and gives that model as its pages load;
// the view's steps run there, while the main frame, on the application thread, reads the
// document's result. Tests drive the steps with pages of their own.

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>

#include "engine/gui/html_view_browser.h"
#include "engine/net/connection_backoff.h"
#include "platform/ui/html_page.h"
#include "platform/win/critical_section.h"
#include "platform/win/cstring.h"
#include "platform/win/document.h"
#include "platform/win/view.h"

using jov::ui::IHtmlDocument;
using jov::ui::IHtmlForm;
using jov::ui::IHtmlInputElement;

// The view of the automation documents: supplies printing only.
class CjovEng1View : public CView {
    DECLARE_DYNCREATE(CjovEng1View)
  public:
    CjovEng1View() = default;
};

// The internal document: the sign-in result ("#ERROR", "#UNKNOWN" or the cookie text), written by
// the view on the browser's thread and read by the main frame on its own.
class CJOVInternalDoc : public CDocument {
    DECLARE_DYNCREATE(CJOVInternalDoc)
  public:
    CString GetResult() const;
    void SetResult(const CString& result);
    // The sign-in page itself could not be loaded: its host and the browser's reason, given
    // before the result; false when the page came (or another did).
    void SetPageNotLoaded(const CString& host, const CString& reason);
    bool GetPageNotLoaded(CString& host, CString& reason) const;

  private:
    mutable CCriticalSection m_lock;
    CString m_strResult;
    bool m_bPageNotLoaded = false;
    CString m_strPageHost;
    CString m_strPageFailure;
};

class CJOVHTMLView : public CView {
    DECLARE_DYNCREATE(CJOVHTMLView)
  public:
    CJOVHTMLView() = default;
    ~CJOVHTMLView() override;

    // Where the browser is sent; the embedded browser follows it.
    void Navigate(const CString& url);
    const CString& GetNavigatedTo() const { return m_strNavigatedTo; }
    // Lets the browser go; the view hears of no page after this.
    void CloseBrowser();
    // The window told (WM_USER+18) once the view has set its result: the main frame's.
    void SetResultWindow(HWND window) { m_hResultWindow = window; }

    // A page has loaded: the sign-in steps.
    void OnDocumentComplete(IHtmlDocument& page, const CString& url);
    // A page could not be loaded (the browser's reason): no sign-in page came, as when another
    // page had loaded first; before the sign-in page the document keeps the host and the reason.
    void OnNavigationFailed(const CString& url, const CString& reason = CString());
    // Fills "login" with the user name and "passwd" with the password, submitting the form at
    // the password.
    void FillLoginForm(IHtmlDocument& page);
    // True, with the cookie as the result, when it holds "mt=", "&un=" and "&l=".
    bool ReadSignInCookie(const CString& cookie);

    CJOVInternalDoc* GetInternalDoc() const;

    // Cleared by the main frame before it navigates.
    bool m_bSignInPageSeen = false;
    bool m_bFormFilled = false;

  private:
    void SetResult(const CString& result);
    CString m_strNavigatedTo;
    std::shared_ptr<CHtmlViewBrowser> m_browser;
    HWND m_hResultWindow = nullptr;
};

// The browser an HTML view is given (the application gives one on the GUI thread); without an
// opener a view has no browser, and only its steps work.
using HtmlViewBrowserOpener = std::function<std::shared_ptr<CHtmlViewBrowser>(CHtmlViewBrowser::Events)>;
void SetHtmlViewBrowserOpener(HtmlViewBrowserOpener opener);

// The configured Yahoo sign-in page (setting 1114) when it may be used: https, or plain http to a
// loopback host; empty otherwise.
CString YahooSignInPage();
// Whether the address is a sign-in page of the Yahoo service: on the configured sign-in page's
// host (scheme, host and port alike), with that host and "LOGIN" in it.
bool IsYahooSignInAddress(const CString& url);

// The main frame's part of the sign-in (its WM_USER+18 handler): opens the internal document,
// waits for its result, then stores the cookie (string option 15) or counts a failure (long
// option 59), and says which on the main status log. A sign-in page that could not be loaded at
// all is tried again after a pause (a minute, doubling up to an hour): the line says when.
class CYahooSignIn {
  public:
    struct Page {
        CJOVInternalDoc* document = nullptr;
        CJOVHTMLView* view = nullptr;
    };
    // Opens a new internal document with its frame and view; closes it again.
    using Opener = std::function<Page()>;
    using Closer = std::function<void(CJOVInternalDoc*)>;
    // Sends the sign-in message again after the pause.
    using Retrier = std::function<void(std::chrono::milliseconds pause)>;
    static constexpr jov::net::BackoffProfile kPageRetries{60.0, 3600.0};

    CYahooSignIn(Opener open, Closer close, Retrier retryLater = {})
        : m_open(std::move(open)), m_close(std::move(close)), m_retryLater(std::move(retryLater)) {}

    // One message: starts a sign-in, or finishes the one in progress once it has a result.
    void OnSignInMessage();
    bool IsInProgress() const { return m_page.document != nullptr; }
    // Closes a sign-in still in progress (the frame goes); nothing is counted.
    void Abandon();

  private:
    void End();
    // The line of a sign-in page that did not load, and the next try.
    void TryAgainLater(const CString& host, const CString& reason, std::int32_t failures);

    Opener m_open;
    Closer m_close;
    Retrier m_retryLater;
    Page m_page;
    jov::net::CConnectionBackoff m_pageHost{"Yahoo sign-in page", kPageRetries};
};
