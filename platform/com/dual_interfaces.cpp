#include "platform/com/dual_interfaces.h"

#include <mutex>
#include <vector>

namespace jov::com {
namespace {

std::mutex g_mutex;
std::vector<DualInterfaceMarshaler>& Registered() {
    static std::vector<DualInterfaceMarshaler> registered;
    return registered;
}

}  // namespace

void RegisterDualInterface(const DualInterfaceMarshaler& marshaler) {
    std::lock_guard<std::mutex> lock(g_mutex);
    for (auto& m : Registered())
        if (m.iid == marshaler.iid) {
            m = marshaler;
            return;
        }
    Registered().push_back(marshaler);
}

const DualInterfaceMarshaler* FindDualInterface(REFIID iid) {
    std::lock_guard<std::mutex> lock(g_mutex);
    for (auto& m : Registered())
        if (m.iid == iid) return &m;
    return nullptr;
}

}  // namespace jov::com
