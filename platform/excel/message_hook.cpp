#include "platform/excel/message_hook.h"

#include <map>
#include <mutex>

namespace jov::excel {
namespace {

struct Hooks {
    std::mutex lock;
    std::map<int, GetMessageHook> hooks;
    int next = 1;
};

Hooks& TheHooks() {
    static Hooks hooks;
    return hooks;
}

}  // namespace

int InstallGetMessageHook(GetMessageHook hook) {
    Hooks& h = TheHooks();
    std::lock_guard guard(h.lock);
    const int handle = h.next++;
    h.hooks.emplace(handle, std::move(hook));
    return handle;
}

void RemoveGetMessageHook(int handle) {
    Hooks& h = TheHooks();
    std::lock_guard guard(h.lock);
    h.hooks.erase(handle);
}

void RunGetMessageHooks(const MSG& message) {
    std::map<int, GetMessageHook> hooks;
    {
        Hooks& h = TheHooks();
        std::lock_guard guard(h.lock);
        hooks = h.hooks;
    }
    for (auto& [handle, hook] : hooks) hook(message);
}

}  // namespace jov::excel
