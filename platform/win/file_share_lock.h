#pragma once
// Windows share modes on Linux. A holder of a file (an open CFile, a copy in progress) marks what
// it does with the file and what it denies to others with shared open-file-description locks on
// four bytes far past any file's end. Such locks are seen by every other open of the file, in
// this process and in others, and vanish with the descriptor, so a holder that dies releases the
// file. The marks are advisory: they bind the holders that use this class, which is every file
// access of this layer.

#include <filesystem>

#include "platform/win/export.h"

namespace jov {

class JOV_WIN_API FileShareLock {
  public:
    enum : unsigned { kRead = 1, kWrite = 2 };

    // Marks the holder's `access` and `deny` (kRead | kWrite) on `fd`, which must be open for
    // reading, and checks the marks of every other holder. False when they conflict as Windows
    // share modes do (asked access denied by a holder, or asked denial of a holder's access);
    // the caller then closes `fd`, which drops the marks. Two openers that race may both be
    // refused, never both admitted.
    static bool Acquire(int fd, unsigned access, unsigned deny);

    // Whether any holder, this process included, has the file open.
    static bool IsHeld(int fd);
    static bool IsHeld(const std::filesystem::path& file);
};

}  // namespace jov
