#pragma once
// CAddinCommon / CAddinCommonJOV2: the one add-in object of the loader. Excel's COM add-in
// (CConnect) attaches it to Excel's Application; the add-in library's formula requests reach it
// through the exports; it answers them at once through its engine client (the direct path) or
// makes sure the RTD bridge runs and marks them for RTD; it applies chart changes, steers the
// bridge with RTD commands from the ribbon and the menu, and recalculates Excel when the engine
// reports changes. Everything runs on Excel's main thread; nothing is locked.

#include <memory>

#include "addin-loader/engine_client.h"
#include "addin-loader/new_processing.h"
#include "common/addin_seam/loader_interface.h"
#include "common/client/engine_driver.h"
#include "common/client/engine_ids.h"
#include "platform/excel/excel_application.h"
#include "platform/win/cstring.h"

class CGlobalOptionsLite;

// The ribbon as the add-in keeps it.
struct CRibbonState {
    IDispatch* ribbon = nullptr;  // the ribbon's IRibbonUI, set by OnRibbonLoad; one reference held
    bool tabVisible = false;
    bool disconnectVisible = false;  // nothing sets it
};

// The legacy "&JOV" menu on Excel's active menu bar.
struct CAddinMenu {
    bool built = false;
    CString pauseCaption = L"Pause";
};

class CAddinCommon : public CSinkCallBack {
  public:
    static constexpr int kRtdThrottleInterval = 400;
    static constexpr double kPendingValue = -986732145.0;
    // How long after a failed connection the direct path answers without trying the engine
    // again (each try can take the client's whole connection time).
    static constexpr unsigned kReconnectPauseMs = 30000;
    // The answer of a direct request when no engine answers.
    static constexpr const wchar_t* kEngineUnavailableText = kEngineNotRunningText;

    CAddinCommon(const CString& addinFileName, const CString& bridgeProgId, const CString& inprocProgId);
    ~CAddinCommon() override;
    CAddinCommon(const CAddinCommon&) = delete;
    CAddinCommon& operator=(const CAddinCommon&) = delete;

    // The options object this library reads (created by the library's start-up).
    void SetOptions(CGlobalOptionsLite* options) { m_pOptions = options; }
    CGlobalOptionsLite* GetOptions() const { return m_pOptions; }
    // The folder of the loader library itself (with its trailing separator).
    void SetLoaderPath(const CString& libraryPath) { m_strLibraryPath = libraryPath; }

    // Excel's COM add-in events.
    void AttachExcel(jov::excel::ExcelApplication* application);
    void StartInExcel();
    void FixResiliency();
    void Shutdown();

    // The exports.
    int GetRTDProgIDs(char* bridge, char* inproc);
    void HandleDataRequest(FormulaRequest* request);
    void ApplyChartChange(ChartSettingsRequest* request);

    void ConnectEngine();
    void OnEngineEvent(short code, const CString& text) override;
    // The "exceljov" message from Excel's message loop.
    void OnExcelMessage();
    void RecalculateAll();
    void RecalculateActiveSheet();
    // Application events (AppEvents dispids).
    void OnAppEvent(DISPID event);

    // Ribbon and menu.
    void RefreshAddinState();
    // The icon of a ribbon control; null for a control without one.
    virtual HICON GetRibbonImage(const CString& controlId) = 0;
    virtual bool IsControlVisible(const CString& controlId);
    virtual bool IsControlPressed(const CString& controlId);
    virtual void OnToggleButton(const CString& controlId) = 0;
    virtual void OnButton(const CString& controlId) = 0;
    virtual int OnMenuCommand(int command) = 0;
    void SetRibbonLoaded(IDispatch* ribbon);
    // Asks the ribbon to query the callbacks again.
    void InvalidateRibbon();
    CRibbonState* CreateRibbonState();
    void CheckMenu();

    // State, for the connection class and tests.
    bool UsesRtd() const { return m_bUseRTD; }
    bool IsRibbonCapable() const { return m_bRibbonCapable; }
    bool IsFirstCallDone() const { return m_bFirstCallDone; }
    int GetMajorVersion() const { return m_nMajorVersion; }
    const CString& GetClientName() const { return m_strClientName; }
    const CString& GetLoaderFolder() const { return m_strLoaderFolder; }
    CAddinEngineClient* GetEngineClient() const { return m_pEngine.get(); }
    CRibbonState* GetRibbonState() const { return m_pRibbon.get(); }
    CAddinMenu* GetMenu() const { return m_pMenu.get(); }
    bool IsRecalculationPending() const { return m_bRecalcPending; }
    void SetCallRtd(CallRtdFunction callRtd) { m_pfnCallRTD = callRtd; }
    jov::excel::ExcelApplication* GetApplication() const { return m_pApplication; }
    // The application-event sink advised on Excel, unadvised at shutdown.
    void SetEventSink(IDispatch* sink, DWORD cookie) {
        m_pEventSink = sink;
        m_dwEventCookie = cookie;
    }

  protected:
    // The engine client, connected, when one can be had now; null otherwise. A client whose
    // engine went away is replaced, so that a restarted engine is found again.
    CAddinEngineClient* EnsureEngine();
    void BuildMenu();
    bool MenuHasPopup();

    jov::excel::ExcelApplication* m_pApplication = nullptr;  // one reference held
    CGlobalOptionsLite* m_pOptions = nullptr;
    std::unique_ptr<CAddinEngineClient> m_pEngine;
    unsigned long long m_nLastFailedConnect = 0;
    bool m_bUseRTD = false;
    std::unique_ptr<CAddinMenu> m_pMenu;
    std::unique_ptr<CRibbonState> m_pRibbon;
    bool m_bRibbonCapable = false;
    bool m_bSheetCalculated = false;
    bool m_bRecalcPending = false;
    CString m_strAddinFileName;
    CString m_strBridgeProgId;
    CString m_strInprocProgId;
    CString m_strLibraryPath;
    bool m_bBridgePreferred = true;
    bool m_bFirstCallDone = false;
    CString m_strLoaderFolder;
    CString m_strClientName = L"undefined";
    int m_nMajorVersion = 0;
    void* m_hAddinLibrary = nullptr;
    CallRtdFunction m_pfnCallRTD = nullptr;
    DWORD m_dwEventCookie = 0;
    IDispatch* m_pEventSink = nullptr;
    CNewProcessingCounters m_counters;
};

class CAddinCommonJOV2 : public CAddinCommon {
  public:
    using CAddinCommon::CAddinCommon;

    // Sends one RTD command to the bridge; the answer cut to an int, or -1 when the call failed.
    int SendRTDCommand(int command, int value, bool throughAddinLibrary);

    HICON GetRibbonImage(const CString& controlId) override;
    bool IsControlPressed(const CString& controlId) override;
    void OnToggleButton(const CString& controlId) override;
    void OnButton(const CString& controlId) override;
    int OnMenuCommand(int command) override;

    bool IsPausePressed() const { return m_bPausePressed; }
    // The help that ships beside the loader library: its index page.
    CString HelpPath() const;
    // The desktop's opener gave up on the help (its exit status): the box says so.
    void OnHelpNotOpened(int openerStatus);

  private:
    bool m_bPausePressed = false;
};

// The add-in object of the library.
CAddinCommonJOV2& TheAddin();
