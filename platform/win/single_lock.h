#pragma once
// CSingleLock: holds one synchronisation object (critical section, mutex or event) and
// releases it when it goes out of scope, if it still holds it.

#include "platform/win/export.h"
#include "platform/win/sync_object.h"

class JOV_WIN_API CSingleLock {
  public:
    explicit CSingleLock(CSyncObject* pObject, BOOL bInitialLock = FALSE);
    ~CSingleLock();
    CSingleLock(const CSingleLock&) = delete;
    CSingleLock& operator=(const CSingleLock&) = delete;

    // TRUE when the object was taken within the timeout; locking again while holding it
    // returns TRUE without taking it a second time.
    BOOL Lock(DWORD dwTimeOut = INFINITE);
    // TRUE when the object was released (or was not held).
    BOOL Unlock();
    BOOL IsLocked() const { return m_bAcquired; }

  private:
    CSyncObject* m_pObject;
    BOOL m_bAcquired = FALSE;
};
