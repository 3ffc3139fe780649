#pragma once
// The maker's home page, opened in the user's browser: the address the engine's settings hold for
// it (the companion never writes them). Nothing happens when no address is set or no browser can
// be started; answers whether the browser was started.

bool OpenHomePage();
