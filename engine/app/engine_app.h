#pragma once
// CjovEng1App: the engine program's application object. It decides whether the process may run
// (installation switches, single instance), brings the shared services up in order, creates the
// hidden main frame, the GUI thread and the global document with its workers, registers the
// automation class, and takes the process down in three stages: the Exit command tells every
// client and closes the hidden frame; the GUI thread stops the workers; the application ends.

#include <memory>
#include <vector>

#include "platform/win/app.h"
#include "platform/win/cstring.h"

class CGuiThread;
class CCrashStatusSnapshot;
class CMultiDocTemplate;
class CCmdUI;
struct IClassFactory;

class CjovEng1App : public CWinApp {
    DECLARE_DYNAMIC(CjovEng1App)
  public:
    static constexpr int kStopGuiAttempts = 100;
    static constexpr int kStopGuiPauseMs = 150;
    static constexpr int kGuiStartPollMs = 100;
    static constexpr int kGuiStartLimitMs = 10000;

    CjovEng1App();
    ~CjovEng1App() override;

    // The arguments after the program name.
    void SetArguments(std::vector<CString> arguments) { m_arguments = std::move(arguments); }

    BOOL InitInstance() override;
    int ExitInstance() override;
    BOOL OnIdle(LONG lCount) override;

    void OnAppExit();
    void OnUpdateAppExit(CCmdUI* pCmdUI);
    bool AllClientsSignedOff();
    BOOL RequestShutdown();
    bool StopGuiThread();
    // The last automation object went: an engine started by COM closes, as a server without
    // clients does.
    void OnAllObjectsReleased();

    bool StartedByCom() const { return m_bStartedByCom; }
    CMultiDocTemplate* GetEngineTemplate() const { return m_pEngineTemplate; }

    CGuiThread* m_pGuiThread = nullptr;
    CCrashStatusSnapshot* m_pCrashSnapshot = nullptr;
    CString m_strProgramFolder;
    int* m_pCrashInstallResult = nullptr;
    // Set by the test hook to tell a held Control key.
    bool m_bControlKeyDown = false;

  private:
    bool RunInstallSwitch();
    void WriteServerRegistration();
    bool RegisterClassFactory();
    void LogAccountDataSwitches();
    void OpenFirstRunPage();
    void SetBrowserEmulation();

    std::vector<CString> m_arguments;
    bool m_bStartedByCom = false;
    CMultiDocTemplate* m_pEngineTemplate = nullptr;
    IClassFactory* m_pClassFactory = nullptr;
    DWORD m_dwFactoryCookie = 0;
    bool m_bOleStarted = false;

    DECLARE_MESSAGE_MAP()
};

// The crash callback: fills the crash snapshot when there is one.
int OnCrashCallback(int signalNumber);
