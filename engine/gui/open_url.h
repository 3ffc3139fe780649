#pragma once
// Opens a web address or a local page in the user's browser. The address goes to the opener as
// one argument, never through a shell. Returns whether the opener could be started.

#include "platform/win/cstring.h"
#include "platform/win/win_types.h"

bool OpenUrlInBrowser(LPCWSTR urlOrFile);

// A page the user asked for (a help page, a link): when it cannot be opened (a local page that is
// not there, no program that opens pages, an opener that gave up) a message box says so, naming
// the page (jov::SayPageNotOpened). Called on the GUI thread; an opener's late failure is said
// there too.
void OpenPageForUser(const CString& page);
