#pragma once
// The maker's home page, opened in the user's browser: the address the engine's settings hold for
// it (the companion never writes them). Nothing happens when no address is set or no browser can
// be started; answers whether the browser was started. The setting is outside input: only an
// https address is opened, so that no other scheme or local program can be started through it.

#include "platform/win/cstring.h"

bool IsHomePageAddress(const CString& address);
bool OpenHomePage();
