#include "companion/preferences/home_page.h"

#include "common/settings/settings_registry.h"
#include "platform/win/file_system.h"

bool IsHomePageAddress(const CString& address) {
    return address.GetLength() > 8 && address.Left(8).CompareNoCase(L"https://") == 0;
}

bool OpenHomePage() {
    const CString address = ReadRegistryString(kEngineRegistryPrefix, kSettingsSection, L"MAKERWEBSITE", L"");
    if (!IsHomePageAddress(address)) return false;
    return jov::OpenInBrowser(address.GetString());
}
