#pragma once
// Descriptors held back from accepting peers. A process that accepted until it ran out of
// descriptors could not open any more for its own work: the event a call waits on, a file,
// a socket to a provider (and, in the sanitizer build, the pipe the checks read memory
// through). Listeners accept only while the reserve is held; when the process runs out, the
// reserve is let go, so a few descriptors stay free, and accepting resumes only once there
// is room to hold it again.

#include <cstddef>
#include <mutex>
#include <vector>

#include "platform/com/export.h"
#include "platform/com/local_socket.h"

namespace jov::com {

class JOV_COM_API DescriptorReserve {
  public:
    // What stays free for the process's own work once accepting stops.
    static constexpr std::size_t kDescriptors = 4;

    static DescriptorReserve& Instance();

    // Holds the reserve, taking it again if it was let go: false (nothing held) when the
    // process has no room for it.
    bool Hold();
    // Lets the reserve go: the process ran out of descriptors.
    void Release();

  private:
    DescriptorReserve() = default;

    std::mutex mutex_;
    std::vector<net::UniqueFd> held_;
};

}  // namespace jov::com
