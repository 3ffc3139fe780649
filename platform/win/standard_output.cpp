#include "platform/win/standard_output.h"

#include <poll.h>
#include <unistd.h>

#include <iostream>

namespace jov::win {

bool StandardOutputReaderGone() {
    pollfd output{STDOUT_FILENO, POLLOUT, 0};
    return poll(&output, 1, 0) == 1 && (output.revents & (POLLERR | POLLHUP)) != 0;
}

bool StandardOutputWritten(const char* program) {
    std::cout.flush();
    if (std::cout) return true;
    if (!StandardOutputReaderGone()) std::cerr << program << ": the output cannot be written any more\n";
    return false;
}

}  // namespace jov::win
