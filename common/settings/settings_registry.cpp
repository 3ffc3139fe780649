#include "common/settings/settings_registry.h"

std::unique_ptr<CRegistryKey> CreateSettingsKey(const CString& registryPrefix, const CString& section,
                                                int create) {
    auto key = std::make_unique<CRegistryKey>();
    if (!key->Open(registryPrefix + section, create)) return nullptr;
    return key;
}

int ReadRegistryInt(const CString& registryPrefix, const CString& section, const CString& valueName,
                    int defaultValue) {
    auto key = CreateSettingsKey(registryPrefix, section, 0);
    return key ? key->ReadInt(valueName, defaultValue) : defaultValue;
}

CString ReadRegistryString(const CString& registryPrefix, const CString& section, const CString& valueName,
                           const CString& defaultValue) {
    auto key = CreateSettingsKey(registryPrefix, section, 0);
    return key ? key->ReadString(valueName, defaultValue) : defaultValue;
}

bool WriteRegistryInt(const CString& registryPrefix, const CString& section, const CString& valueName,
                      int value) {
    auto key = CreateSettingsKey(registryPrefix, section, 1);
    return key && key->WriteInt(valueName, value) != 0;
}

bool WriteRegistryString(const CString& registryPrefix, const CString& section, const CString& valueName,
                         const CString& text) {
    auto key = CreateSettingsKey(registryPrefix, section, 1);
    return key && key->WriteString(valueName, text) != 0;
}
