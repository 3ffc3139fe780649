#pragma once
// Whether what a command-line program printed reached its standard output. Broken pipes are an
// error return of the write here (IgnoreBrokenPipes), so a program that prints must look at the
// stream itself: output lost to a full disk is no success, and a reader that went away
// (`| head` once it has its lines) means there is nothing left to print for.

#include "platform/win/export.h"

namespace jov::win {

// Whether nobody reads standard output any more: a pipe whose reader ended, or a terminal hung
// up. A pipe's writer sees that at once, without a write.
JOV_WIN_API bool StandardOutputReaderGone();

// Flushes std::cout; false when what was written to it did not all arrive. Then, unless the
// reader went away on purpose, "<program>: the output cannot be written any more" goes to
// standard error.
JOV_WIN_API bool StandardOutputWritten(const char* program);

}  // namespace jov::win
