// jovsheet: evaluates worksheet formulas through the add-in library from a terminal.

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <iostream>
#include <thread>

#include "platform/excel/com_rtd_server.h"
#include "platform/excel/jovsheet_app.h"
#include "platform/excel/jovsheet_desktop.h"
#include "platform/win/desktop_folders.h"
#include "platform/win/standard_output.h"
#include "platform/win/stop_signals.h"

namespace {

std::atomic<bool> stopRequested{false};

// After a stop request the program ends within this time even when it waits in a call that
// does not come back (a formula answered by an engine that hangs).
constexpr auto kStopGrace = std::chrono::seconds(2);

}  // namespace

int main(int argc, char** argv) {
    jov::win::IgnoreBrokenPipes();
    // Before the toolkit or any thread: the desktop's own files stay under the root too.
    jov::KeepDesktopFilesUnderRoot();
    // Ctrl+C and SIGTERM end jovsheet at any time: the watch loop ends cleanly, and whatever
    // still waits after the grace time is cut short.
    jov::win::WatchStopSignals([](int signalNumber) {
        if (stopRequested.exchange(true)) _exit(128 + signalNumber);
        std::thread([signalNumber] {
            std::this_thread::sleep_for(kStopGrace);
            _exit(128 + signalNumber);
        }).detach();
    });
    // The standard streams buffer on their own instead of going through C's stdio one character
    // at a time: formulas are read from standard input in blocks, and what is printed goes out
    // in batches when it is not a terminal (a terminal still sees each line as it is printed).
    // Standard input is read on a thread of its own: it must not flush the output on the way.
    std::ios::sync_with_stdio(false);
    std::cin.tie(nullptr);
    if (isatty(STDOUT_FILENO)) std::cout.setf(std::ios::unitbuf);
    // RTD formulas reach the system's RTD servers (the bridge, the loader's server) through COM.
    jov::excel::InstallComRtdServers();
    jov::excel::JovsheetDesktop desktop;
    const int status = jov::excel::RunJovsheet(argc, argv, std::cin, std::cout, std::cerr, stopRequested,
                                               &desktop, jov::win::StandardOutputReaderGone);
    // What the run itself did not look at (its usage text) is no success either when it was lost.
    if (status == 0 && !jov::win::StandardOutputWritten("jovsheet")) return 1;
    return status;
}
