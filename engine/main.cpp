// jovEng1: the long-running engine process, a local automation server.

#include <vector>

#include "engine/app/engine_app.h"
#include "engine/app/engine_globals.h"
#include "engine/core/status_item.h"
#include "engine/core/status_logs.h"
#include "engine/gui/gui_messages.h"
#include "engine/options/global_options.h"
#include "platform/win/file_system.h"
#include "platform/win/messages.h"
#include "platform/win/stop_signals.h"
#include "platform/win/text_convert.h"
#include "platform/win/thread_id.h"

int main(int argc, char** argv) {
    jov::win::IgnoreBrokenPipes();
    // The data folder holds the user's quotes, caches and keys: nothing of it is for others.
    jov::RestrictNewFilesToOwner();
    // Stop signals run the Exit command's shutdown on the application thread (this one). The
    // request is queued before the loop runs when a signal comes early.
    const DWORD applicationThread = GetCurrentThreadId();
    jov::win::WatchStopSignals(
        [applicationThread](int) { ::PostThreadMessage(applicationThread, WM_JOV_STOP_REQUEST, 0, 0); });

    // The process-wide objects, in the order the engine builds them.
    CEngineGlobals globals;
    CGlobalOptions options;
    SetGlobalOptions(&options);
    std::vector<CString> arguments;
    for (int i = 1; i < argc; ++i) arguments.emplace_back(jov::WideFromUtf8(argv[i]).c_str());
    // The engine's main status log goes to standard output as well (the console of an engine run
    // in the foreground).
    GetStatusLog(9999)->echoToStdout = true;

    int exitCode = 0;
    {
        CjovEng1App app;
        app.SetArguments(std::move(arguments));
        exitCode = app.RunOnCallingThread();
    }
    SetGlobalOptions(nullptr);
    return exitCode;
}
