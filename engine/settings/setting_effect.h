#pragma once
// How a running engine takes a setting that another program changed in the registry (the
// settings command of a terminal), as the Preferences sheet decides for the settings it shows:
// read again and used from its next use on (the provider hosts, the web pages, the data
// storage switches), read again with the streaming threads told (the update frequencies, whose
// change Preferences announces), or only at the engine's next start (the keys, folders,
// schedules and data kinds after whose change Preferences asks for a restart, and every setting
// the engine reads once at start).

#include <cstdint>

namespace jov::options {

enum class SettingEffect { kNextUse, kStreamsTold, kRestart };

SettingEffect EffectOfChange(std::int32_t id);
// Whether the setting is the address of a provider or service (taken at its next use).
bool IsProviderAddress(std::int32_t id);

}  // namespace jov::options
