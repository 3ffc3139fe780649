#pragma once
// What the companion hands to the user's browser: a local file given by its absolute path (the
// help pages) or an https address (the maker's site). Anything else, another scheme or a relative
// name, is refused, so that no address can start a local program or reach a plain-text site. The
// opener gets the address as one argument, never through a shell.

#include "platform/win/cstring.h"

bool IsBrowserAddressAllowed(const CString& address);
// False when the address is refused or no browser could be started.
bool OpenBrowserAddress(const CString& address);
