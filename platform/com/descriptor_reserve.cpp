#include "platform/com/descriptor_reserve.h"

namespace jov::com {

DescriptorReserve& DescriptorReserve::Instance() {
    // Never destroyed: listeners may accept while the process exits.
    static auto* instance = new DescriptorReserve;
    return *instance;
}

bool DescriptorReserve::Hold() {
    std::lock_guard<std::mutex> lock(mutex_);
    while (held_.size() < kDescriptors) {
        net::UniqueFd fd = net::MakeEventFd();
        if (!fd) {
            // Part of it would only take the room it is meant to leave.
            held_.clear();
            return false;
        }
        held_.push_back(std::move(fd));
    }
    return true;
}

void DescriptorReserve::Release() {
    std::lock_guard<std::mutex> lock(mutex_);
    held_.clear();
}

}  // namespace jov::com
