// jovEng1: the long-running engine process.

#include <vector>

#include "engine/app/engine_app.h"
#include "engine/app/engine_globals.h"
#include "engine/gui/gui_messages.h"
#include "engine/options/global_options.h"
#include "platform/win/stop_signals.h"
#include "platform/win/text_convert.h"

int main(int argc, char** argv) {
    // Stop signals run the Exit command on the application thread, like the tray's Exit.
    jov::win::WatchStopSignals([](int) {
        if (CWinApp* app = AfxGetApp(); app && app->m_pMainWnd && app->m_pMainWnd->m_hWnd)
            ::PostMessage(app->m_pMainWnd->m_hWnd, WM_COMMAND, ID_JOV_APP_EXIT, 0);
    });
    CEngineGlobals globals;
    CGlobalOptions options;
    SetGlobalOptions(&options);
    CjovEng1App app;
    std::vector<CString> arguments;
    for (int i = 1; i < argc; ++i) arguments.push_back(CString(jov::WideFromUtf8(argv[i]).c_str()));
    app.SetArguments(std::move(arguments));
    const int exitCode = app.RunOnCallingThread();
    SetGlobalOptions(nullptr);
    return exitCode;
}
