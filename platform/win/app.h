#pragma once
// CWinApp: the application, a CWinThread whose life normally runs on the process's main
// thread (RunOnCallingThread): InitInstance, the message loop with idle processing, and
// ExitInstance. It owns the document templates; commands that no window, view or document
// handles reach its message map last. There is one application object at a time,
// AfxGetApp().

#include <vector>

#include "platform/win/cstring.h"
#include "platform/win/export.h"
#include "platform/win/win_thread.h"

class CDocTemplate;

// Command ids of the framework's own commands.
inline constexpr UINT ID_FILE_NEW = 0xE100;
inline constexpr UINT ID_APP_ABOUT = 0xE140;
inline constexpr UINT ID_APP_EXIT = 0xE141;

class JOV_WIN_API CWinApp : public CWinThread {
    DECLARE_DYNAMIC(CWinApp)
  public:
    explicit CWinApp(LPCTSTR lpszAppName = nullptr);
    // Deletes the document templates (closing their documents); AfxGetApp() is null after.
    ~CWinApp() override;

    BOOL InitInstance() override { return TRUE; }
    // Idle processing asks for one more round after count 0 (as MFC's application does).
    BOOL OnIdle(LONG lCount) override;

    // The application owns the template from now on.
    void AddDocTemplate(CDocTemplate* pTemplate);
    const std::vector<CDocTemplate*>& GetDocTemplates() const { return m_templates; }
    virtual void CloseAllDocuments(BOOL bEndSession);

    // ID_APP_EXIT: closes the main window (which ends the message loop), or quits at once
    // without one.
    void OnAppExit();
    // ID_FILE_NEW: a new document of the first template.
    void OnFileNew();

    // The application profile lives in the registry under
    // HKEY_CURRENT_USER\Software\<registry key>\<application name>\<section>.
    void SetRegistryKey(LPCTSTR lpszRegistryKey);
    // The stored text, or lpszDefault when the section or value is missing.
    CString GetProfileString(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPCTSTR lpszDefault = nullptr);
    // FALSE when the section could not be made or the value not written.
    BOOL WriteProfileString(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPCTSTR lpszValue);
    // A REG_DWORD value of the profile; nDefault when missing.
    UINT GetProfileInt(LPCTSTR lpszSection, LPCTSTR lpszEntry, int nDefault);
    BOOL WriteProfileInt(LPCTSTR lpszSection, LPCTSTR lpszEntry, int nValue);

    const wchar_t* m_pszAppName;
    const wchar_t* m_pszRegistryKey = nullptr;

  private:
    CString SectionPath(LPCTSTR lpszSection) const;

    CString m_strAppName;
    CString m_strRegistryKey;
    std::vector<CDocTemplate*> m_templates;

    DECLARE_MESSAGE_MAP()
};

JOV_WIN_API CWinApp* AfxGetApp();
// The calling thread's main window, else the application's.
JOV_WIN_API CWnd* AfxGetMainWnd();
