// jovsheet: evaluates worksheet formulas through the add-in library from a terminal.

#include <atomic>
#include <csignal>
#include <iostream>

#include "platform/excel/com_rtd_server.h"
#include "platform/excel/jovsheet_app.h"
#include "platform/win/stop_signals.h"

namespace {

std::atomic<bool> stopRequested{false};

void RequestStop(int) { stopRequested.store(true); }

}  // namespace

int main(int argc, char** argv) {
    jov::win::IgnoreBrokenPipes();
    std::signal(SIGINT, RequestStop);
    std::signal(SIGTERM, RequestStop);
    // RTD formulas reach the system's RTD servers (the bridge, the loader's server) through COM.
    jov::excel::InstallComRtdServers();
    return jov::excel::RunJovsheet(argc, argv, std::cin, std::cout, std::cerr, stopRequested);
}
