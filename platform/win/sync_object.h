#pragma once
// CSyncObject: the common base of the synchronisation classes (CCriticalSection, CMutex,
// CEvent), so that CSingleLock can lock any of them.

#include <memory>

#include "platform/win/export.h"
#include "platform/win/object.h"
#include "platform/win/win_types.h"

namespace jov::win {
class KernelObject;
}

class JOV_WIN_API CSyncObject : public CObject {
    DECLARE_DYNAMIC(CSyncObject)
  public:
    ~CSyncObject() override;
    CSyncObject(const CSyncObject&) = delete;
    CSyncObject& operator=(const CSyncObject&) = delete;

    // The object's handle (null for a critical section, which is not waitable).
    operator HANDLE() const { return m_hObject; }

    // TRUE when the object was taken within the timeout (an abandoned mutex counts as taken).
    virtual BOOL Lock(DWORD dwTimeout = INFINITE);
    virtual BOOL Unlock() = 0;

    HANDLE m_hObject = nullptr;

  protected:
    CSyncObject() = default;
    // Gives the object its handle; the object itself is kept here too, so that locking
    // needs no look-up in the handle table.
    void Attach(HANDLE handle, std::shared_ptr<jov::win::KernelObject> object);
    jov::win::KernelObject* Object() const { return object_.get(); }

  private:
    std::shared_ptr<jov::win::KernelObject> object_;
};
