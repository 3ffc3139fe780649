// jovsettings: the engine's settings from a terminal.

#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/settings_command/running_engine.h"
#include "engine/settings_command/settings_command.h"
#include "platform/win/standard_output.h"
#include "platform/win/stop_signals.h"
#include "platform/win/terminal_input.h"

int main(int argc, char** argv) {
    jov::win::IgnoreBrokenPipes();
    std::vector<std::string> arguments(argv + 1, argv + argc);
    jov::settings::SettingsCommandHooks hooks;
    hooks.readSecret = [](const std::string& prompt) -> std::optional<std::string> {
        if (jov::StandardInputIsTerminal()) return jov::ReadLineWithoutEcho(prompt);
        std::string all((std::istreambuf_iterator<char>(std::cin)), std::istreambuf_iterator<char>());
        if (all.empty()) return std::nullopt;
        return all;
    };
    hooks.tellEngine = &jov::settings::TellRunningEngine;
    const int status = jov::settings::RunSettingsCommand(arguments, std::cout, std::cerr, hooks);
    // A value that went nowhere (`jovsettings get 260 > file` on a full disk) is no success.
    if (!jov::win::StandardOutputWritten("jovsettings") && status == 0) return 1;
    return status;
}
