#include <mutex>
#include <string>
#include <unordered_map>

#include "platform/win/cstring.h"
#include "platform/win/messages.h"

UINT RegisterWindowMessage(LPCTSTR lpString) {
    if (!lpString || !*lpString) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    struct Registered {
        std::mutex mutex;
        std::unordered_map<std::wstring, UINT> ids;
        UINT next = 0xC000;
    };
    static auto* registered = new Registered;
    CString key(lpString);
    key.MakeLower();  // folds case for the whole of Unicode
    std::lock_guard lock(registered->mutex);
    auto [it, added] = registered->ids.try_emplace(key.str(), registered->next);
    if (added) {
        if (registered->next > 0xFFFF) {
            registered->ids.erase(it);
            SetLastError(ERROR_NOT_ENOUGH_MEMORY);
            return 0;
        }
        ++registered->next;
    }
    return it->second;
}
