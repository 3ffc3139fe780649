#include "engine/core/thread_name.h"

#include "platform/win/text_convert.h"
#include "platform/win/thread_id.h"
#include "platform/win/tick_count.h"
#include "platform/win/win_thread.h"

void SetThreadName(DWORD threadId, const char* name) {
    // A short pause first, as the debugger convention wants, so that a debugger that is just
    // attaching sees the name.
    Sleep(10);
    if (!name || threadId != GetCurrentThreadId()) return;
    const std::wstring wide = jov::WideFromUtf8(name);
    SetThreadDescription(GetCurrentThread(), wide.c_str());
}
