#pragma once
// Keeping a descriptor out of the programs this process starts: a child (an embedded browser's
// helper processes, say) that inherited a listening socket would keep its port bound, and
// accepting, after this process closed it.

#include "platform/win/export.h"

namespace jov::win {

// Marks the descriptor close-on-exec; false when that failed.
JOV_WIN_API bool KeepFromChildProcesses(int descriptor);

}  // namespace jov::win
