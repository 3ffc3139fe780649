#include "platform/win/handle.h"

#include <memory>
#include <vector>

#include "platform/win/kernel_object.h"

using jov::win::FindHandle;
using jov::win::KernelObject;

BOOL CloseHandle(HANDLE hObject) {
    if (!jov::win::RemoveHandle(hObject)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    return TRUE;
}

DWORD WaitForSingleObject(HANDLE hHandle, DWORD dwMilliseconds) {
    auto object = FindHandle(hHandle);
    if (!object) {
        SetLastError(ERROR_INVALID_HANDLE);
        return WAIT_FAILED;
    }
    return jov::win::WaitForObject(*object, dwMilliseconds);
}

DWORD WaitForMultipleObjects(DWORD nCount, const HANDLE* lpHandles, BOOL bWaitAll, DWORD dwMilliseconds) {
    if (nCount == 0 || nCount > MAXIMUM_WAIT_OBJECTS || !lpHandles) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return WAIT_FAILED;
    }
    // The shared pointers keep every object alive while the wait runs, even if another
    // thread closes its handle meanwhile.
    std::vector<std::shared_ptr<KernelObject>> owners;
    std::vector<KernelObject*> objects;
    owners.reserve(nCount);
    objects.reserve(nCount);
    for (DWORD i = 0; i < nCount; ++i) {
        auto object = FindHandle(lpHandles[i]);
        if (!object) {
            SetLastError(ERROR_INVALID_HANDLE);
            return WAIT_FAILED;
        }
        objects.push_back(object.get());
        owners.push_back(std::move(object));
    }
    return jov::win::WaitForObjects(objects.data(), objects.size(), bWaitAll != FALSE, dwMilliseconds);
}
