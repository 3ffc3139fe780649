#include "platform/win/app.h"

#include "platform/win/doc_template.h"
#include "platform/win/registry_key.h"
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

void CWinApp::SetRegistryKey(LPCTSTR lpszRegistryKey) {
    m_strRegistryKey = lpszRegistryKey ? lpszRegistryKey : L"";
    m_pszRegistryKey = m_strRegistryKey.GetString();
}

CString CWinApp::SectionPath(LPCTSTR lpszSection) const {
    CString path = L"Software\\";
    path += m_strRegistryKey.IsEmpty() ? m_strAppName : m_strRegistryKey + L"\\" + m_strAppName;
    path += L"\\";
    path += lpszSection;
    return path;
}

CString CWinApp::GetProfileString(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPCTSTR lpszDefault) {
    CString fallback = lpszDefault ? lpszDefault : L"";
    if (!lpszSection || !lpszEntry) return fallback;
    CRegKey key;
    if (key.Open(HKEY_CURRENT_USER, SectionPath(lpszSection), KEY_READ) != ERROR_SUCCESS) return fallback;
    CString value;
    if (key.QueryStringValue(lpszEntry, value) != ERROR_SUCCESS) return fallback;
    return value;
}

BOOL CWinApp::WriteProfileString(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPCTSTR lpszValue) {
    if (!lpszSection || !lpszEntry) return FALSE;
    CRegKey key;
    if (key.Create(HKEY_CURRENT_USER, SectionPath(lpszSection)) != ERROR_SUCCESS) return FALSE;
    if (!lpszValue) return key.DeleteValue(lpszEntry) == ERROR_SUCCESS;
    return key.SetStringValue(lpszEntry, lpszValue) == ERROR_SUCCESS;
}

UINT CWinApp::GetProfileInt(LPCTSTR lpszSection, LPCTSTR lpszEntry, int nDefault) {
    CRegKey key;
    DWORD value = 0;
    if (!lpszSection || !lpszEntry ||
        key.Open(HKEY_CURRENT_USER, SectionPath(lpszSection), KEY_READ) != ERROR_SUCCESS ||
        key.QueryDWORDValue(lpszEntry, value) != ERROR_SUCCESS)
        return static_cast<UINT>(nDefault);
    return value;
}

BOOL CWinApp::WriteProfileInt(LPCTSTR lpszSection, LPCTSTR lpszEntry, int nValue) {
    if (!lpszSection || !lpszEntry) return FALSE;
    CRegKey key;
    if (key.Create(HKEY_CURRENT_USER, SectionPath(lpszSection)) != ERROR_SUCCESS) return FALSE;
    return key.SetDWORDValue(lpszEntry, static_cast<DWORD>(nValue)) == ERROR_SUCCESS;
}
