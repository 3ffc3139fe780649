#include "platform/win/single_lock.h"

CSingleLock::CSingleLock(CSyncObject* pObject, BOOL bInitialLock) : m_pObject(pObject) {
    if (bInitialLock) Lock();
}

CSingleLock::~CSingleLock() { Unlock(); }

BOOL CSingleLock::Lock(DWORD dwTimeOut) {
    if (m_bAcquired) return TRUE;
    if (!m_pObject) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    m_bAcquired = m_pObject->Lock(dwTimeOut);
    return m_bAcquired;
}

BOOL CSingleLock::Unlock() {
    if (!m_bAcquired) return TRUE;
    m_bAcquired = !m_pObject->Unlock();
    return !m_bAcquired;
}
