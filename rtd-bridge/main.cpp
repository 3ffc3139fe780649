// jov2Bridge: the out-of-process RTD server between Excel and the engine.

#include "platform/win/stop_signals.h"
#include "rtd-bridge/bridge_app.h"

int main(int argc, char** argv) {
    jov::win::IgnoreBrokenPipes();
    Cjov2BridgeApp app;
    app.SetCommandLine(argc, argv);
    return app.RunOnCallingThread();
}
