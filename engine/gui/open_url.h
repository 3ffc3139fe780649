#pragma once
// Opens a web address or a local page in the user's browser. The address goes to the opener as
// one argument, never through a shell. Returns whether the opener could be started.

#include "platform/win/win_types.h"

bool OpenUrlInBrowser(LPCWSTR urlOrFile);
