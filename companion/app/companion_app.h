#pragma once
// CjovCompanionApp: the companion program's application object. It keeps one instance running
// (a named mutex, made with the object), brings the settings, the grid colours, the main frame,
// the portfolio document with its tab view and the data thread up in order, opens a portfolio
// named on the command line once the data thread runs, handles the application's commands (New,
// Open, the recent files, Print Setup, About, Help Topics, Exit) and takes everything down again.
//
// The windows come through seams (CCompanionFrameWindow, CCompanionDialogs) so that the program's
// rules run without a display; a thin main gives the real windows:
//     CjovCompanionApp app(seams);
//     const int code = app.InitInstance(argc, argv) ? app.Run() : 0;
//     app.ExitInstance();
//
// Everything runs on the user-interface thread, the data thread's work excepted.

#include <filesystem>
#include <functional>
#include <memory>

#include "companion/app/main_frame.h"
#include "platform/win/cstring.h"
#include "platform/win/mutex.h"

class CCompDataThread;
class CCompanionDialogs;
class CCompanionFrameWindow;
class CCompanionViewWindow;
class CGlobalOptionsCompanion;
class CGridColorSet;
class CGridColorSetTheme;
class CTabRecordSource;
class CjovCompanionDoc;
class CjovCompanionView;

// What the application is given from outside.
struct CCompanionAppSeams {
    CCompanionFrameWindow* frameWindow = nullptr;
    CCompanionDialogs* dialogs = nullptr;
    // Makes the data thread object, not yet started; empty: the real data thread.
    std::function<std::unique_ptr<CCompDataThread>(CGlobalOptionsCompanion&)> makeDataThread;
    // The user-interface thread's message loop until WM_QUIT, answering its exit code; empty: the
    // platform's own loop.
    std::function<int()> runMessageLoop;
    // The program file, for the shell's commands and the help folder beside it; empty: the
    // running program.
    std::filesystem::path programFile;
};

class CjovCompanionApp {
  public:
    // The single-instance mutex: one fixed name of the companion's own.
    static constexpr const wchar_t* kInstanceMutexName = L"{9B4E2C71-5D3A-4F86-B0E9-27C8A61D4F35}";
    static constexpr LONG kSettingsCounterCode = 2000;
    static constexpr const wchar_t* kSettingsCounterSymbol = L"NEWPROCESSING";
    static constexpr LONG kSettingsCounterSource = -1;
    static constexpr const wchar_t* kHelpTopic = L"Companion.htm";
    static constexpr const wchar_t* kAskToSaveText = L"Save changes to %s?";

    // Makes the single-instance mutex, as the program's first act.
    explicit CjovCompanionApp(CCompanionAppSeams seams);
    ~CjovCompanionApp();
    CjovCompanionApp(const CjovCompanionApp&) = delete;
    CjovCompanionApp& operator=(const CjovCompanionApp&) = delete;

    // Start-up, with the program's arguments (argv[0] the program). False when the program is to
    // end at once: another instance runs, COM or the frame could not start, or the command line
    // asked only for the file type's registration or for printing.
    bool InitInstance(int argc, const char* const* argv);
    // The message loop, until the frame closes; its exit code.
    int Run();
    // Shutdown; safe after a failed start-up, and then touches nothing that start-up did not make.
    int ExitInstance();

    // Command routing of the whole program: the frame, its view and document, then the
    // application.
    CCommandState GetCommandState(UINT id) const;
    // False when nothing handles the command.
    bool OnCommand(UINT id);
    // Opens a portfolio (a dropped file, a recent file), asking first to save a modified one.
    bool OpenDocumentFile(const CString& path);

    bool AnotherInstanceRuns() const { return m_dwMutexError == ERROR_ALREADY_EXISTS; }
    CGlobalOptionsCompanion* GetOptions() const { return m_pOptions.get(); }
    CGridColorSet* GetGridColorSet() const { return m_pGridColors.get(); }
    CMainFrame* GetMainFrame() const { return m_pMainFrame.get(); }
    CjovCompanionView* GetView() const { return m_pView.get(); }
    CjovCompanionDoc* GetDocument() const { return m_pDoc.get(); }
    CCompDataThread* GetDataThread() const { return m_pDataThread.get(); }
    CCompanionViewWindow* GetViewWindow() const { return m_pViewWindow.get(); }
    const CString& GetPendingFile() const { return m_strPendingFile; }
    const std::filesystem::path& GetHelpFile() const { return m_helpFile; }

  private:
    bool HandlesCommand(UINT id) const;
    void OnFileNew();
    void OnFileOpen();
    void OnAppAbout();
    void OnHelpTopics();
    void OnAppExit();
    // Asks whether to save a modified document; false when the user cancelled or the save
    // failed.
    bool SaveModified();
    bool CreateDocument();
    bool ProcessShellCommand(int argc, const char* const* argv, bool& printPending);
    bool StartDataThread();
    void PrintActiveGrid();
    void FreeProcessObjects();

    CCompanionAppSeams m_seams;
    CCompanionFrameWindow& Window() const { return *m_seams.frameWindow; }
    CCompanionDialogs& Dialogs() const { return *m_seams.dialogs; }

    std::unique_ptr<CMutex> m_pInstanceMutex;
    DWORD m_dwMutexError = 0;
    bool m_bOleStarted = false;
    std::unique_ptr<CGlobalOptionsCompanion> m_pOptions;
    std::unique_ptr<CGridColorSet> m_pGridColors;
    std::unique_ptr<CGridColorSetTheme> m_pGridTheme;
    std::unique_ptr<CCompDataThread> m_pDataThread;
    std::unique_ptr<CTabRecordSource> m_pRecords;
    std::unique_ptr<CMainFrame> m_pMainFrame;
    std::unique_ptr<CjovCompanionView> m_pView;
    std::unique_ptr<CjovCompanionDoc> m_pDoc;
    std::unique_ptr<CCompanionViewWindow> m_pViewWindow;
    CString m_strPendingFile;
    std::filesystem::path m_helpFile;
};
