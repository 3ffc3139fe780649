#include "platform/win/inheritance.h"

#include <fcntl.h>

namespace jov::win {

bool KeepFromChildProcesses(int descriptor) {
    const int flags = ::fcntl(descriptor, F_GETFD);
    return flags >= 0 && ::fcntl(descriptor, F_SETFD, flags | FD_CLOEXEC) == 0;
}

}  // namespace jov::win
