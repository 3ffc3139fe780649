#pragma once
// Reads and writes of the engine's settings key, HKEY_CURRENT_USER\<prefix><section>; the option
// store passes its registry prefix ("Software\Vantrell JOV\JOVEng1\") and the section
// "Settings". Each call makes its own key object for the one read or write.

#include <memory>

#include "common/settings/registry_key.h"
#include "platform/win/cstring.h"

// The registry prefix of the engine's settings; it ends with a backslash.
inline constexpr const wchar_t* kEngineRegistryPrefix = L"Software\\Vantrell JOV\\JOVEng1\\";
inline constexpr const wchar_t* kSettingsSection = L"Settings";

// A key object for prefix + section (no separator is inserted), opened with the create flag;
// null when that fails.
std::unique_ptr<CRegistryKey> CreateSettingsKey(const CString& registryPrefix, const CString& section,
                                                int create);

// Reads never create the key; a missing key or value gives the default.
int ReadRegistryInt(const CString& registryPrefix, const CString& section, const CString& valueName,
                    int defaultValue);
CString ReadRegistryString(const CString& registryPrefix, const CString& section, const CString& valueName,
                           const CString& defaultValue);

// Writes create the key when missing; a refused write changes nothing. The result says whether
// the value reached the registry.
bool WriteRegistryInt(const CString& registryPrefix, const CString& section, const CString& valueName,
                      int value);
bool WriteRegistryString(const CString& registryPrefix, const CString& section, const CString& valueName,
                         const CString& text);
