#include "companion/preferences/home_page.h"

#include "common/settings/settings_registry.h"
#include "platform/win/file_system.h"

bool OpenHomePage() {
    const CString address = ReadRegistryString(kEngineRegistryPrefix, kSettingsSection, L"MAKERWEBSITE", L"");
    if (address.IsEmpty()) return false;
    return jov::OpenInBrowser(address.GetString());
}
