#pragma once
// Naming a worker thread for debuggers, the first step of every worker thread.

#include "platform/win/win_types.h"

// Gives the thread of that id the name (narrow text) that debuggers and process lists show.
// Only the calling thread can name itself; the name of any other thread is left as it is.
void SetThreadName(DWORD threadId, const char* name);
