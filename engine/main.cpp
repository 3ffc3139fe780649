// jovEng1: the long-running engine process, a local automation server.

#include <vector>

#include <iostream>

#include "engine/app/engine_app.h"
#include "engine/app/engine_globals.h"
#include "engine/app/terminal_switches.h"
#include "engine/core/status_item.h"
#include "engine/core/status_logs.h"
#include "engine/gui/gui_messages.h"
#include "engine/settings/global_options.h"
#include "platform/win/desktop_folders.h"
#include "platform/win/file_system.h"
#include "platform/win/messages.h"
#include "platform/win/process_limits.h"
#include "platform/win/stop_signals.h"
#include "platform/win/text_convert.h"
#include "platform/win/thread_id.h"

namespace {

// The files the engine holds open at rest (about 40 databases of three files each, the sockets of
// its clients and providers) with room to spare.
constexpr long kMinimumOpenFiles = 256;

}  // namespace

int main(int argc, char** argv) {
    jov::win::IgnoreBrokenPipes();
    // Before the toolkit or any thread: the desktop's and the browser's own files stay under the
    // root too.
    jov::KeepDesktopFilesUnderRoot();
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
    const CTerminalSwitches switches = CTerminalSwitches::Read(arguments);
    if (const int code = AnswerTerminalSwitches(switches, std::cout, std::cerr); code >= 0) {
        SetGlobalOptions(nullptr);
        return code;
    }
    // Every source keeps its database files open and every client and provider its socket: an
    // engine that may open fewer files than it needs at rest would start half deaf, and run at
    // its limit, where every further open fails. It says so and does not start.
    if (const long descriptors = jov::win::RaiseOpenFileLimit();
        descriptors >= 0 && descriptors < kMinimumOpenFiles) {
        std::cerr << "jovEng1: this process may open only " << descriptors
                  << " files (ulimit -n); the engine needs " << kMinimumOpenFiles
                  << ": raise the limit and start it again\n";
        SetGlobalOptions(nullptr);
        return 1;
    }
    // The engine echoes its status logs to its standard output: the console of an engine run in
    // the foreground, the log file of one that COM started for a client.
    EchoStatusLogs(GetStatusLogs());

    int exitCode = 0;
    {
        CjovEng1App app;
        app.SetArguments(std::move(arguments));
        exitCode = app.RunOnCallingThread();
    }
    SetGlobalOptions(nullptr);
    return exitCode;
}
