#include "engine/app/engine_views.h"

#include <cmath>

#include "engine/core/installed_hook.h"
#include "engine/core/status_log_map.h"
#include "engine/core/status_logs.h"
#include "engine/gui/sign_in/authorize_address.h"
#include "engine/settings/global_options.h"
#include "engine/settings/option_ids.h"
#include "platform/ui/web_sign_in_view.h"
#include "platform/win/single_lock.h"
#include "platform/win/window.h"

IMPLEMENT_DYNCREATE(CjovEng1View, CView)
IMPLEMENT_DYNCREATE(CJOVInternalDoc, CDocument)
IMPLEMENT_DYNCREATE(CJOVHTMLView, CView)

namespace {

constexpr int kYahooUserName = 13;
constexpr int kYahooPassword = 14;
constexpr int kYahooCookie = 15;
constexpr int kYahooSignInFailures = 59;
// The main frame's sign-in message.
constexpr UINT kSignInMessage = WM_USER + 18;

// Found after the first character, as the sign-in's text tests require.
bool ContainsAfterFirst(const CString& text, const CString& part) { return text.Find(part) > 0; }

CInstalledHook<HtmlViewBrowserOpener> gBrowserOpener;

}  // namespace

void SetHtmlViewBrowserOpener(HtmlViewBrowserOpener opener) { gBrowserOpener.Install(std::move(opener)); }

CString CJOVInternalDoc::GetResult() const {
    CSingleLock lock(&m_lock, TRUE);
    return m_strResult;
}

void CJOVInternalDoc::SetResult(const CString& result) {
    CSingleLock lock(&m_lock, TRUE);
    m_strResult = result;
}

void CJOVInternalDoc::SetPageNotLoaded(const CString& host, const CString& reason) {
    CSingleLock lock(&m_lock, TRUE);
    m_bPageNotLoaded = true;
    m_strPageHost = host;
    m_strPageFailure = reason;
}

bool CJOVInternalDoc::GetPageNotLoaded(CString& host, CString& reason) const {
    CSingleLock lock(&m_lock, TRUE);
    host = m_strPageHost;
    reason = m_strPageFailure;
    return m_bPageNotLoaded;
}

CString YahooSignInPage() {
    const CGlobalOptions* options = GetGlobalOptions();
    const CString page = options ? options->GetStringOption(jov::options::ids::kYahooSignInPage) : CString();
    // The credentials go to the service itself, over https (plain http only on this machine).
    return jov::sign_in::IsAllowedAuthorizationAddress(page) && !jov::sign_in::AddressOrigin(page).IsEmpty()
               ? page
               : CString();
}

bool IsYahooSignInAddress(const CString& url) {
    const CString page = YahooSignInPage();
    if (page.IsEmpty() || jov::sign_in::AddressOrigin(url) != jov::sign_in::AddressOrigin(page)) return false;
    // The domain by which the page is known: the configured page's host.
    CString domain = jov::sign_in::AddressOrigin(page);
    domain = domain.Mid(domain.Find(L"://") + 3);
    domain = domain.Left(domain.ReverseFind(L':'));
    CString upper = url;
    upper.MakeUpper();
    domain.MakeUpper();
    return ContainsAfterFirst(upper, domain) && ContainsAfterFirst(upper, L"LOGIN");
}

CJOVHTMLView::~CJOVHTMLView() { CloseBrowser(); }

CJOVInternalDoc* CJOVHTMLView::GetInternalDoc() const {
    return dynamic_cast<CJOVInternalDoc*>(GetDocument());
}

void CJOVHTMLView::SetResult(const CString& result) {
    if (CJOVInternalDoc* doc = GetInternalDoc()) doc->SetResult(result);
}

void CJOVHTMLView::Navigate(const CString& url) {
    m_strNavigatedTo = url;
    if (!m_browser) {
        const HtmlViewBrowserOpener open = gBrowserOpener.Get();
        if (!open) return;
        CHtmlViewBrowser::Events events;
        // The pages come on the browser's thread; the main frame hears of a result on its own.
        events.onLoaded = [this](IHtmlDocument& page, const CString& loaded) {
            OnDocumentComplete(page, loaded);
            if (CJOVInternalDoc* doc = GetInternalDoc();
                doc && !doc->GetResult().IsEmpty() && m_hResultWindow)
                ::PostMessage(m_hResultWindow, kSignInMessage, 0, 0);
        };
        events.onFailed = [this](const CString& failed, const CString& reason) {
            OnNavigationFailed(failed, reason);
            if (m_hResultWindow) ::PostMessage(m_hResultWindow, kSignInMessage, 0, 0);
        };
        m_browser = open(std::move(events));
    }
    if (m_browser) m_browser->Navigate(url);
}

void CJOVHTMLView::CloseBrowser() {
    if (!m_browser) return;
    m_browser->Close();
    m_browser.reset();
}

void CJOVHTMLView::OnDocumentComplete(IHtmlDocument& page, const CString& url) {
    if (!m_bSignInPageSeen) {
        if (IsYahooSignInAddress(url)) {
            m_bSignInPageSeen = true;
            m_bFormFilled = true;
            FillLoginForm(page);
        } else {
            SetResult(L"#ERROR");
        }
        return;
    }
    // The page after the form was submitted.
    if (!ReadSignInCookie(page.GetCookie())) SetResult(L"#UNKNOWN");
}

void CJOVHTMLView::OnNavigationFailed(const CString& url, const CString& reason) {
    CJOVInternalDoc* doc = GetInternalDoc();
    if (!doc || !doc->GetResult().IsEmpty()) return;
    // The host alone: the page's address is the user's sign-in.
    if (!m_bSignInPageSeen) doc->SetPageNotLoaded(jov::ui::WebSignInView::HostOf(url), reason);
    SetResult(m_bSignInPageSeen ? L"#UNKNOWN" : L"#ERROR");
}

void CJOVHTMLView::FillLoginForm(IHtmlDocument& page) {
    CGlobalOptions* options = GetGlobalOptions();
    if (!options) return;
    for (int f = 0; f < page.GetFormCount(); ++f) {
        IHtmlForm* form = page.GetForm(f);
        if (!form) continue;
        for (int i = 0; i < form->GetInputCount(); ++i) {
            IHtmlInputElement* input = form->GetInput(i);
            if (!input) continue;
            const CString type = input->GetAttribute(L"TYPE");
            if (type.CompareNoCase(L"TEXT") != 0 && type.CompareNoCase(L"PASSWORD") != 0) continue;
            const CString name = input->GetAttribute(L"NAME");
            if (name == L"login") {
                input->SetAttribute(L"VALUE", options->GetStringOption(kYahooUserName));
            } else if (name == L"passwd") {
                input->SetAttribute(L"VALUE", options->GetStringOption(kYahooPassword));
                form->Submit();
            }
        }
    }
}

bool CJOVHTMLView::ReadSignInCookie(const CString& cookie) {
    if (!ContainsAfterFirst(cookie, L"mt=") || !ContainsAfterFirst(cookie, L"&un=") ||
        !ContainsAfterFirst(cookie, L"&l="))
        return false;
    SetResult(cookie);
    return true;
}

void CYahooSignIn::End() {
    if (m_close) m_close(m_page.document);
    m_page = Page{};
}

void CYahooSignIn::Abandon() {
    if (m_page.document) End();
}

void CYahooSignIn::OnSignInMessage() {
    if (!m_page.document) {
        const CString signInPage = YahooSignInPage();
        if (signInPage.IsEmpty()) {
            AddStatusLine(kMainStatusLog,
                          L"Yahoo sign-in: the sign-in page setting is no https address; no sign-in.");
            return;
        }
        // A try of a page that could not be loaded waits for its pause (a message that came
        // sooner asks nothing).
        if (!m_pageHost.BeginTry()) return;
        m_page = m_open ? m_open() : Page{};
        if (!m_page.document || !m_page.view) {
            m_page = Page{};
            return;
        }
        m_page.view->m_bSignInPageSeen = false;
        m_page.view->m_bFormFilled = false;
        m_page.view->Navigate(signInPage);
        return;
    }
    const CString result = m_page.document->GetResult();
    if (result.IsEmpty()) return;
    CGlobalOptions* options = GetGlobalOptions();
    if (result == L"#ERROR" || result == L"#UNKNOWN") {
        CString host, reason;
        const bool notLoaded = m_page.document->GetPageNotLoaded(host, reason);
        End();
        if (!notLoaded) m_pageHost.Reached();
        if (!options) return;
        const std::int32_t failures = options->GetLongOption(kYahooSignInFailures) + 1;
        options->SetLongOption(kYahooSignInFailures, failures);
        if (notLoaded) {
            TryAgainLater(host, reason, failures);
            return;
        }
        CString line;
        line.Format(L"Yahoo sign-in failed (%s); failed sign-ins in this run: %d.",
                    result == L"#ERROR" ? L"no sign-in page" : L"no sign-in cookie", failures);
        AddStatusLine(kMainStatusLog, line);
        return;
    }
    if (options) options->SetStringOption(kYahooCookie, result);
    End();
    m_pageHost.Reached();
    if (!options) return;
    options->SetLongOption(kYahooSignInFailures, 0);
    // Neither the cookie nor the credentials reach the log.
    AddStatusLine(kMainStatusLog,
                  L"Yahoo sign-in: signed in, the sign-in cookie is stored; failed sign-ins in this run: 0.");
}

void CYahooSignIn::TryAgainLater(const CString& host, const CString& reason, std::int32_t failures) {
    m_pageHost.Unreachable(reason);
    const double pause = m_pageHost.SecondsUntilNextTry();
    CString when;
    if (pause < 120)
        when.Format(L"%d seconds", static_cast<int>(std::ceil(pause)));
    else
        when.Format(L"%d minutes", static_cast<int>(std::ceil(pause / 60)));
    CString line;
    line.Format(
        L"Yahoo sign-in failed: the sign-in page of %s could not be loaded (%s); failed sign-ins in "
        L"this run: %d; tried again in %s.",
        (host.IsEmpty() ? CString(L"the service") : host).GetString(), reason.GetString(), failures,
        when.GetString());
    AddStatusLine(kMainStatusLog, line);
    if (m_retryLater)
        m_retryLater(std::chrono::milliseconds(static_cast<long long>(std::ceil(pause * 1000))));
}
