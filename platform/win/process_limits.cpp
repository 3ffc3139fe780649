#include "platform/win/process_limits.h"

#include <sys/resource.h>

namespace jov::win {

long RaiseOpenFileLimit() {
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0) return -1;
    if (limit.rlim_cur < limit.rlim_max) {
        rlimit raised = limit;
        raised.rlim_cur = limit.rlim_max;
        if (setrlimit(RLIMIT_NOFILE, &raised) == 0) limit = raised;
    }
    constexpr rlim_t kLargest = 1L << 30;
    return limit.rlim_cur == RLIM_INFINITY || limit.rlim_cur > kLargest ? static_cast<long>(kLargest)
                                                                        : static_cast<long>(limit.rlim_cur);
}

}  // namespace jov::win
