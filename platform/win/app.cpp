#include "platform/win/app.h"

#include "platform/win/doc_template.h"
#include "platform/win/window.h"

namespace {
CWinApp* gApp = nullptr;
}  // namespace

IMPLEMENT_DYNAMIC(CWinApp, CWinThread)

BEGIN_MESSAGE_MAP(CWinApp, CWinThread)
    ON_COMMAND(ID_APP_EXIT, OnAppExit)
END_MESSAGE_MAP()

CWinApp::CWinApp(LPCTSTR lpszAppName) : m_strAppName(lpszAppName ? lpszAppName : L"") {
    m_pszAppName = m_strAppName.GetString();
    m_bAutoDelete = FALSE;
    gApp = this;
}

CWinApp::~CWinApp() {
    // Closing documents may route through the application, so it stays reachable meanwhile.
    for (CDocTemplate* docTemplate : m_templates) delete docTemplate;
    m_templates.clear();
    if (gApp == this) gApp = nullptr;
}

BOOL CWinApp::OnIdle(LONG lCount) {
    CWinThread::OnIdle(lCount);
    return lCount < 1;
}

void CWinApp::AddDocTemplate(CDocTemplate* pTemplate) {
    if (pTemplate) m_templates.push_back(pTemplate);
}

void CWinApp::CloseAllDocuments(BOOL bEndSession) {
    for (CDocTemplate* docTemplate : m_templates) docTemplate->CloseAllDocuments(bEndSession);
}

void CWinApp::OnAppExit() {
    if (m_pMainWnd && ::IsWindow(m_pMainWnd->m_hWnd)) {
        m_pMainWnd->SendMessage(WM_CLOSE);
    } else {
        PostQuitMessage(0);
    }
}

void CWinApp::OnFileNew() {
    if (!m_templates.empty()) m_templates.front()->OpenDocumentFile(nullptr);
}

CWinApp* AfxGetApp() { return gApp; }

CWnd* AfxGetMainWnd() {
    if (CWinThread* thread = AfxGetThread()) return thread->GetMainWnd();
    return gApp ? gApp->m_pMainWnd : nullptr;
}
