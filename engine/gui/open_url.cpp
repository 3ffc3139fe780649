#include "engine/gui/open_url.h"

#include "platform/win/file_system.h"

bool OpenUrlInBrowser(LPCWSTR urlOrFile) { return jov::OpenInBrowser(urlOrFile); }
