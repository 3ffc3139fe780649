#pragma once
// Cjov2BridgeApp: the bridge program jov2Bridge, an out-of-process RTD server. COM starts it with
// the embedding switch when Excel's RTD function names "jov2Bridge.Bridge"; it registers its
// class object for single use, serves one RTD server object, and ends when Excel terminates the
// server or can no longer be reached, when the last server object goes (Excel released it or
// ended without terminating it), or when no client took the server it was started for. The application thread
// receives every IRtdServer call and is the only thread that calls Excel's UpdateNotify (on thread message
// 111 from the data thread).

#include <memory>

#include "platform/com/rtd_interfaces.h"
#include "platform/win/app.h"
#include "platform/win/cstring.h"
#include "rtd-bridge/bridge_engine.h"
#include "rtd-bridge/bridge_shared_state.h"
#include "rtd-bridge/rtd_data_thread.h"
#include "rtd-bridge/rtd_server_impl.h"

class CGlobalOptionsLite;

class Cjov2BridgeApp : public CWinApp {
  public:
    // How long ServerStart waits for the data thread's topic store, and the exit for the thread.
    static constexpr unsigned kStoreWaitMs = 10000;
    static constexpr unsigned kDataThreadStopWaitMs = 30000;

    Cjov2BridgeApp();
    ~Cjov2BridgeApp() override;

    void SetCommandLine(int argc, const char* const* argv) {
        m_argc = argc;
        m_argv = argv;
    }

    BOOL InitInstance() override;
    int ExitInstance() override;
    BOOL PreTranslateMessage(MSG* msg) override;

    // "Bridge " + " (64)" and, when the program's path has a folder, " (" + folder + ")".
    static CString BuildClientName(const CString& programPath);

    // The server object's side (all on the application thread).
    bool StartServing(IRTDUpdateEvent* callback);
    void ConnectTopic(LONG topicId, SAFEARRAY* strings, VARIANT_BOOL* getNewValues, VARIANT* value);
    void CollectChanges(LONG* topicCount, SAFEARRAY** array);
    void DisconnectTopic(LONG topicId);
    void ResetFallback();
    bool EngineReachable() const;
    void ReleaseCallback();
    // Signs the application's engine client off and ends the message loop.
    void ShutdownBridge();
    // Message 111: UpdateNotify; Excel gone ends the bridge.
    void OnUpdateNotify();
    // The last server object went and no lock holds the server (any thread): the bridge ends.
    void OnLastObjectGone();
    // How long a started bridge waits for the client it was started for.
    static constexpr unsigned kUnclaimedLifetimeMs = 60000;
    static constexpr unsigned kLifetimeTickMs = 5000;

    // Creates the options and the shared state without the rest of the start-up (tests).
    void InitState();
    CBridgeSharedState& Shared() { return m_shared; }
    CRTDDataThread* DataThread() { return m_pDataThread; }
    IRTDUpdateEvent* Callback() const { return m_pCallback; }
    CRTDServerFactory& Factory() { return m_factory; }
    bool ShutdownRequested() const { return m_bShutdown; }
    // The result of installing the crash handler (0: installed); null when crash reporting is off.
    const int* CrashHandlerResult() const { return m_pCrashInstallResult.get(); }

  private:
    void StopDataThread();
    // With crash reporting on (setting 139), a fatal signal on any of the bridge's threads is
    // reported by the crash handler before the process ends; ExitInstance takes it down again.
    void InstallCrashReporting();
    void UninstallCrashReporting();
    // The application thread's timer: a bridge that no client ever took ends.
    void OnLifetimeTick();

    int m_argc = 0;
    const char* const* m_argv = nullptr;
    std::unique_ptr<CGlobalOptionsLite> m_pOptions;
    std::unique_ptr<int> m_pCrashInstallResult;
    CBridgeSharedState m_shared;
    std::unique_ptr<CBridgeEngine> m_pEngine;  // the application thread's engine client
    IRTDUpdateEvent* m_pCallback = nullptr;    // one reference held
    DWORD m_dwCookie = 0;
    bool m_bRegistered = false;
    CRTDDataThread* m_pDataThread = nullptr;
    CRTDServerFactory m_factory{this};
    bool m_bShutdown = false;
    // Started for embedding (not an object of a test): the life rules apply.
    bool m_bEmbedded = false;
    UINT_PTR m_nLifetimeTimer = 0;
    unsigned long long m_nStartedTick = 0;
};
