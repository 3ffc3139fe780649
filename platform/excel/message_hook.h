#pragma once
// Hooks on Excel's message loop, in place of a WH_GETMESSAGE hook: every message that the host
// takes from its thread's queue is shown to each hook (in the order they were installed) before
// it is handled. Hooks are installed and removed on the host's thread.

#include <functional>

#include "platform/excel/export.h"
#include "platform/win/messages.h"

namespace jov::excel {

using GetMessageHook = std::function<void(const MSG& message)>;

// Returns the hook's handle (never 0).
JOV_EXCEL_API int InstallGetMessageHook(GetMessageHook hook);
JOV_EXCEL_API void RemoveGetMessageHook(int handle);
// Runs every hook on one message (the host's message loop calls it).
JOV_EXCEL_API void RunGetMessageHooks(const MSG& message);

}  // namespace jov::excel
