#pragma once
// Opening a page in the user's browser with word of a failure that comes later: the opener
// (xdg-open) may start, then find no browser or see the page refused.

#include <functional>

#include "platform/win/export.h"
#include "platform/win/win_types.h"

namespace jov {

// As OpenInBrowser, and `failed` runs with the opener's exit status when it ends with a failure.
// It runs on a thread of its own, possibly long after, as an opener may wait for the browser it
// started.
JOV_WIN_API bool OpenInBrowser(LPCWSTR urlOrFile, std::function<void(int status)> failed);

}  // namespace jov
