#pragma once
// CjovEng1App: the engine program's application object. It decides whether the process may run
// (installation switches, single instance), brings the shared services up in order, creates the
// hidden main frame, the GUI thread and the global document with its workers, serves the
// automation class, and takes the process down in three stages: the Exit command tells every
// client and closes the hidden frame; the GUI thread stops the workers; the application ends.

#include <atomic>
#include <filesystem>
#include <memory>
#include <vector>

#include "platform/com/ole_object_factory.h"
#include "platform/win/app.h"
#include "platform/win/cstring.h"

class CGuiThread;
class CCrashStatusSnapshot;
class CCrashReportKeeper;
class CMultiDocTemplate;
class CCmdUI;
class CGridColorScheme;

class CjovEng1App : public CWinApp {
    DECLARE_DYNAMIC(CjovEng1App)
  public:
    static constexpr int kStopGuiAttempts = 100;
    // How long an engine started by COM waits after its last client left before it ends.
    static constexpr int kLastClientGraceMs = 3000;
    // How long the exit waits for each client to take its "joveng exit" event.
    static constexpr int kExitEventCallMs = 1000;
    // How long the history-ready event waits for each client: one that is busy hears it later,
    // when it reads its connection, and asks at its next poll anyway.
    static constexpr int kReadyEventCallMs = 200;
    static constexpr int kStopGuiPauseMs = 150;
    // The GUI thread has its frame within milliseconds: start-up looks for it in short steps.
    static constexpr int kGuiStartPollMs = 1;
    // How long start-up waits for the GUI thread's hidden frame before it gives up.
    static constexpr int kGuiStartLimitMs = 10000;
    // The marker a clean end leaves in the data root: the database files it closed soundly.
    static constexpr const char* kCleanEndMarkerName = "clean-end";
    static std::filesystem::path CleanEndMarkerPath();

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
    void OnAppAbout() {}  // the About box comes with the engine's windows

    bool StartedByCom() const { return m_bStartedByCom; }
    CMultiDocTemplate* GetEngineTemplate() const { return m_pEngineTemplate; }
    CMultiDocTemplate* GetHtmlTemplate() const { return m_pHtmlTemplate; }

    CGuiThread* m_pGuiThread = nullptr;
    CCrashStatusSnapshot* m_pCrashSnapshot = nullptr;
    // Keeps the snapshot's texts in the crash report; there with the snapshot.
    std::unique_ptr<CCrashReportKeeper> m_pCrashReport;
    CString m_strProgramFolder;
    int* m_pCrashInstallResult = nullptr;
    // Whether the Control key is held: the Exit item then forces the exit. Headless there is no
    // keyboard; the windows of the engine report the key.
    bool m_bControlKeyDown = false;

  private:
    void OnStopRequest(WPARAM, LPARAM);
    // Tells every client that has not signed off that history answers changed (one event for
    // any number of rings that came before it was sent).
    void OnHistoryReady(WPARAM, LPARAM);
    void ListenForHistoryReady();
    // Sends the event to every client that has not signed off.
    void TellSignedOnClients(short code, const CString& text);
    bool RunEarlyInstallSwitch();
    void WriteServerRegistration();
    void LogAccountDataSwitches();
    void CreateProviderFolders();
    bool StartGuiThread();
    // Gives the internal documents their browser on the GUI thread and, when the Yahoo
    // credentials are stored without a sign-in cookie, starts the Yahoo sign-in.
    void StartYahooSignInWhenDue();
    void OpenFirstRunPage();
    void SetBrowserEmulation();

    std::vector<CString> m_arguments;
    COleTemplateServer m_server;
    bool m_bStartedByCom = false;
    std::atomic<bool> m_bHistoryReadyPosted{false};
    bool m_bOleStarted = false;
    bool m_bNetworkLibrariesStarted = false;
    CMultiDocTemplate* m_pEngineTemplate = nullptr;
    CMultiDocTemplate* m_pHtmlTemplate = nullptr;
    CGridColorScheme* m_pGridColors = nullptr;
    HMODULE m_hResourceLibrary = nullptr;

    DECLARE_MESSAGE_MAP()
};
