#pragma once
// CjovComApp: the program jovCom, the automation server for scripts. COM starts it with the
// embedding switch for every "jovCom.jovAPI" object a script creates (the class object is for
// single use): it connects to the engine once and serves that one document on its only thread
// until the script lets go. Started with the register or unregister switch it writes or removes
// its registration and ends; started by hand it registers, says that only a container may run
// it, and ends without contacting the engine.

#include "common/client/engine_driver.h"
#include "platform/com/ole_object_factory.h"
#include "platform/win/app.h"

class CjovComApp : public CWinApp {
  public:
    // The engine sign-on's attempts, 200 ms apart, before the last one.
    static constexpr int kEngineConnectAttempts = 20;
    // Started by COM, the process serves the script that asked for it; a script that goes before
    // its object is made (killed while the engine keeps it waiting) never claims it, and the
    // process ends this long after it offered its class without being claimed.
    static constexpr unsigned kUnclaimedLifetimeMs = 15000;
    // How long each call that lets go of the engine at exit may wait for it.
    static constexpr int kEngineLetGoLimitMs = 2000;

    CjovComApp();

    void SetCommandLine(int argc, const char* const* argv) {
        m_argc = argc;
        m_argv = argv;
    }

    BOOL InitInstance() override;
    int ExitInstance() override;

    // Attaches to or starts the engine; a failure has been reported and leaves the calls
    // unanswered.
    void ConnectEngine();
    CJOVEngineDriver& Engine() { return m_engine; }

  private:
    int m_argc = 0;
    const char* const* m_argv = nullptr;
    COleTemplateServer m_server;
    CJOVEngineDriver m_engine;
    bool m_bOleStarted = false;
};
