#pragma once
// Opening a page in the user's browser with word of a failure that comes later: the opener
// (xdg-open) may start, then find no browser or see the page refused.

#include <functional>

#include "platform/win/cstring.h"
#include "platform/win/export.h"
#include "platform/win/win_types.h"

namespace jov {

// As OpenInBrowser, and `failed` runs with the opener's exit status when it ends with a failure.
// It runs on a thread of its own, possibly long after, as an opener may wait for the browser it
// started.
JOV_WIN_API bool OpenInBrowser(LPCWSTR urlOrFile, std::function<void(int status)> failed);

// A page the user asked for (a help page, a link) that could not be opened: the message box
// that says so, naming the page and why. Every program's box for it reads the same.
JOV_WIN_API void SayPageNotOpened(const CString& page, const CString& why);
// Why the opener could not open the page, as the box says: a local page that is not there, else
// the opener's exit status.
JOV_WIN_API CString PageNotOpenedReason(const CString& page, int openerStatus);
// Why, when no program that opens pages could be started at all.
JOV_WIN_API CString NoPageOpenerReason();

}  // namespace jov
