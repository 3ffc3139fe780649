// jovCompanion: the portfolio program. It values the positions of its portfolio file with quotes
// it asks of the running engine, in tabbed grids on the desktop.

#include <iostream>

#include "companion/app/companion_app.h"
#include "companion/windows/companion_resources.h"
#include "companion/windows/desktop_dialogs.h"
#include "companion/windows/desktop_frame.h"
#include "platform/ui/toolkit.h"
#include "platform/win/desktop_folders.h"
#include "platform/win/file_system.h"
#include "platform/win/messages.h"
#include "platform/win/stop_signals.h"
#include "platform/win/thread_id.h"

int main(int argc, char** argv) {
    jov::win::IgnoreBrokenPipes();
    // Before the toolkit or any thread: the desktop's own files stay under the root too.
    jov::KeepDesktopFilesUnderRoot();
    // The portfolio files and settings are the user's own.
    jov::RestrictNewFilesToOwner();

    CCompanionDesktopFrame frame;
    CCompanionDesktopDialogs dialogs(frame);
    CCompanionAppSeams seams;
    seams.frameWindow = &frame;
    seams.dialogs = &dialogs;
    seams.runMessageLoop = [&frame]() {
        return jov::ui::RunToolkitLoop([&frame](MSG& msg) {
            ::DispatchMessage(&msg);
            frame.FollowView();
        });
    };
    CjovCompanionApp app(seams);
    frame.SetApp(app);
    // A second start ends at once, before it opens the display, and leaves the first as it is.
    if (app.AnotherInstanceRuns()) return 0;

    const jov::ui::ToolkitStart toolkit = jov::ui::StartToolkit();
    if (toolkit != jov::ui::ToolkitStart::Started) {
        // The program is its windows: without them it has nothing to do.
        std::wcerr << L"jovCompanion: " << jov::ui::DescribeToolkitStart(toolkit)
                   << L": the portfolio program needs a display and ends.\n";
        return 2;
    }
    jov::companion::UseCompanionResources();
    // A stop signal is Exit without the questions: the loop ends and shutdown runs.
    const DWORD uiThread = GetCurrentThreadId();
    jov::win::WatchStopSignals([uiThread](int) { ::PostThreadMessage(uiThread, WM_QUIT, 0, 0); });

    int code = 0;
    if (app.InitInstance(argc, argv)) code = app.Run();
    // A stop signal ends the loop with the windows still up: they go now, as File > Exit takes
    // them down, while the toolkit that made them still runs (its end deletes every window left).
    frame.DestroyWindows();
    app.ExitInstance();
    jov::ui::StopToolkit();
    return code;
}
