#include "companion/app/browser_address.h"

#include "companion/preferences/home_page.h"
#include "platform/win/file_system.h"

bool IsBrowserAddressAllowed(const CString& address) {
    return IsHomePageAddress(address) || (address.GetLength() > 1 && address[0] == L'/');
}

bool OpenBrowserAddress(const CString& address) {
    return IsBrowserAddressAllowed(address) && jov::OpenInBrowser(address.GetString());
}
