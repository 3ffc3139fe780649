#pragma once
// The limits the system sets on this process, as far as a long-running server must know them.

#include "platform/win/export.h"

namespace jov::win {

// How many files (descriptors) this process may hold open at once, after raising its soft limit
// to the hard one as a server does at its start; the hard limit is never exceeded.
JOV_WIN_API long RaiseOpenFileLimit();

}  // namespace jov::win
