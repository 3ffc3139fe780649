#pragma once
// The engine that runs now, as the settings command reaches it: through its automation class
// when it serves one, never by starting an engine.

#include <cstdint>
#include <optional>

namespace jov::settings {

// Tells the running engine that a setting changed (PassJOVMessage kSettingChangedMessage): its
// answer, or nothing when no engine runs or it does not answer.
std::optional<int> TellRunningEngine(std::int32_t id);

}  // namespace jov::settings
