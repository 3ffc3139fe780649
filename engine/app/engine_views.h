#pragma once
// The views of the engine's two document templates. The automation documents' view draws
// nothing. The internal template serves the Yahoo sign-in: an embedded page signs in with the
// user's stored credentials and captures the sign-in cookie, which the main frame stores.
//
// The sign-in works on a model of the loaded page (forms, input elements, cookie); the embedded
// browser supplies that model when the engine's windows are built, and tests drive it directly.

#include <functional>

#include "platform/win/cstring.h"
#include "platform/win/document.h"
#include "platform/win/view.h"

// The view of the automation documents: supplies printing only.
class CjovEng1View : public CView {
    DECLARE_DYNCREATE(CjovEng1View)
  public:
    CjovEng1View() = default;
};

// The internal document: the sign-in result ("#ERROR", "#UNKNOWN" or the cookie text).
class CJOVInternalDoc : public CDocument {
    DECLARE_DYNCREATE(CJOVInternalDoc)
  public:
    CString m_strResult;
};

// One INPUT element of a loaded page.
class IHtmlInputElement {
  public:
    virtual ~IHtmlInputElement() = default;
    virtual CString GetAttribute(const wchar_t* name) const = 0;
    virtual void SetAttribute(const wchar_t* name, const CString& value) = 0;
};

// One form of a loaded page with its INPUT elements in document order.
class IHtmlForm {
  public:
    virtual ~IHtmlForm() = default;
    virtual int GetInputCount() const = 0;
    virtual IHtmlInputElement* GetInput(int index) = 0;
    virtual void Submit() = 0;
};

// A loaded page: its forms in document order and its cookie text.
class IHtmlDocument {
  public:
    virtual ~IHtmlDocument() = default;
    virtual int GetFormCount() const = 0;
    virtual IHtmlForm* GetForm(int index) = 0;
    virtual CString GetCookie() const = 0;
};

// Build settings: the sign-in page and the domain by which its address is recognised.
inline constexpr const wchar_t* kYahooSignInPage = L"https://login.yahoo.com/";
inline constexpr const wchar_t* kYahooDomain = L"yahoo.com";

class CJOVHTMLView : public CView {
    DECLARE_DYNCREATE(CJOVHTMLView)
  public:
    CJOVHTMLView() = default;

    // Where the browser is sent; the embedded browser follows it.
    void Navigate(const CString& url) { m_strNavigatedTo = url; }
    const CString& GetNavigatedTo() const { return m_strNavigatedTo; }

    // A page has loaded: the sign-in steps.
    void OnDocumentComplete(IHtmlDocument& page, const CString& url);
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
};

// Whether the address is the sign-in page of the Yahoo service: an https address whose host is
// the service's domain or one of its sub-domains, with "LOGIN" in it.
bool IsYahooSignInAddress(const CString& url);

// The main frame's part of the sign-in (its WM_USER+18 handler): opens the internal document,
// waits for its result, then stores the cookie (string option 15) or counts a failure (long
// option 59).
class CYahooSignIn {
  public:
    struct Page {
        CJOVInternalDoc* document = nullptr;
        CJOVHTMLView* view = nullptr;
    };
    // Opens a new internal document with its frame and view; closes it again.
    using Opener = std::function<Page()>;
    using Closer = std::function<void(CJOVInternalDoc*)>;

    CYahooSignIn(Opener open, Closer close) : m_open(std::move(open)), m_close(std::move(close)) {}

    // One message: starts a sign-in, or finishes the one in progress once it has a result.
    void OnSignInMessage();
    bool IsInProgress() const { return m_page.document != nullptr; }

  private:
    void End();

    Opener m_open;
    Closer m_close;
    Page m_page;
};
