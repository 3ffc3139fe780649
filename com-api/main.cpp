// jovCom: the automation server through which scripts read engine data.

#include "com-api/com_app.h"
#include "platform/win/stop_signals.h"

int main(int argc, char** argv) {
    jov::win::IgnoreBrokenPipes();
    CjovComApp app;
    app.SetCommandLine(argc, argv);
    return app.RunOnCallingThread();
}
