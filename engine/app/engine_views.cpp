#include "engine/app/engine_views.h"

#include "engine/options/global_options.h"

IMPLEMENT_DYNCREATE(CjovEng1View, CView)
IMPLEMENT_DYNCREATE(CJOVInternalDoc, CDocument)
IMPLEMENT_DYNCREATE(CJOVHTMLView, CView)

namespace {

constexpr int kYahooUserName = 13;
constexpr int kYahooPassword = 14;
constexpr int kYahooCookie = 15;
constexpr int kYahooSignInFailures = 59;

// Found after the first character, as the sign-in's text tests require.
bool ContainsAfterFirst(const CString& text, const wchar_t* part) { return text.Find(part) > 0; }

}  // namespace

bool IsYahooSignInAddress(const CString& url) {
    CString upper = url;
    upper.MakeUpper();
    // The credentials go only to the service itself: the host must be its domain or a
    // sub-domain of it, reached over https.
    const CString scheme = L"HTTPS://";
    if (upper.Left(scheme.GetLength()) != scheme) return false;
    CString host = upper.Mid(scheme.GetLength());
    const int end = host.FindOneOf(L"/?#:");
    if (end >= 0) host = host.Left(end);
    CString domain = kYahooDomain;
    domain.MakeUpper();
    const bool ours = host == domain || (host.GetLength() > domain.GetLength() &&
                                         host.Right(domain.GetLength() + 1) == L"." + domain);
    return ours && ContainsAfterFirst(upper, domain) && ContainsAfterFirst(upper, L"LOGIN");
}

CJOVInternalDoc* CJOVHTMLView::GetInternalDoc() const {
    return dynamic_cast<CJOVInternalDoc*>(GetDocument());
}

void CJOVHTMLView::SetResult(const CString& result) {
    if (CJOVInternalDoc* doc = GetInternalDoc()) doc->m_strResult = result;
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

void CYahooSignIn::OnSignInMessage() {
    if (!m_page.document) {
        m_page = m_open ? m_open() : Page{};
        if (!m_page.document || !m_page.view) {
            m_page = Page{};
            return;
        }
        m_page.view->m_bSignInPageSeen = false;
        m_page.view->m_bFormFilled = false;
        m_page.view->Navigate(kYahooSignInPage);
        return;
    }
    const CString result = m_page.document->m_strResult;
    if (result.IsEmpty()) return;
    CGlobalOptions* options = GetGlobalOptions();
    if (result == L"#ERROR" || result == L"#UNKNOWN") {
        End();
        if (options)
            options->SetLongOption(kYahooSignInFailures, options->GetLongOption(kYahooSignInFailures) + 1);
        return;
    }
    if (options) options->SetStringOption(kYahooCookie, result);
    End();
    if (options) options->SetLongOption(kYahooSignInFailures, 0);
}
