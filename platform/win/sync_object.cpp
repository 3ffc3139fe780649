#include "platform/win/sync_object.h"

#include "platform/win/handle.h"
#include "platform/win/kernel_object.h"

IMPLEMENT_DYNAMIC(CSyncObject, CObject)

CSyncObject::~CSyncObject() {
    if (m_hObject) CloseHandle(m_hObject);
}

void CSyncObject::Attach(HANDLE handle, std::shared_ptr<jov::win::KernelObject> object) {
    m_hObject = handle;
    object_ = std::move(object);
}

BOOL CSyncObject::Lock(DWORD dwTimeout) {
    if (!object_) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    DWORD result = jov::win::WaitForObject(*object_, dwTimeout);
    return result == WAIT_OBJECT_0 || result == WAIT_ABANDONED;
}
