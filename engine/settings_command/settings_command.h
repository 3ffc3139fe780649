#pragma once
// jovsettings: the engine's settings from a terminal, in place of a registry editor and the
// Preferences sheet. It reads and writes through the options store itself (its tables, kinds
// and ranges, its enciphering of protected texts, the registry layer under it), so a value it
// writes is the value the engine reads; protected texts are never shown, echoed or logged.

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace jov::settings {

// What the command needs of the world around it.
struct SettingsCommandHooks {
    // The value of set-secret: read from a terminal without echo (after the prompt), else the
    // whole of standard input; nothing when none came.
    std::function<std::optional<std::string>(const std::string& prompt)> readSecret;
    // Tells the engine that runs now that a setting changed: its answer (kSettingTaken,
    // kSettingAtNextStart, 0 for an id it does not keep), nothing when no engine runs.
    std::function<std::optional<int>(std::int32_t id)> tellEngine;
};

// Runs the command with its arguments (without the program's name): list [PATTERN],
// get ID|NAME, set ID|NAME VALUE, unset ID|NAME, set-secret ID|NAME. Exit status 0 when done,
// 1 when a setting is unknown, refused or could not be written (nothing is written then), 2 for
// bad usage.
int RunSettingsCommand(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err,
                       const SettingsCommandHooks& hooks);

}  // namespace jov::settings
