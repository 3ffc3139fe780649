#pragma once
// Mutexes, as CMutex and as the Windows calls on a mutex handle. A mutex is recursive: the
// owning thread may take it again and must release it as often.
//
// Unnamed, a mutex serves the threads of this process. Named, it is one mutex for every
// process of the user that opens the same name, kept in the runtime folder: constructing (or
// CreateMutex) reports ERROR_ALREADY_EXISTS through GetLastError when the name was already
// open in this or another process (and then does not take initial ownership), else
// ERROR_SUCCESS. A process or thread that ends while owning it abandons it: the next waiter
// gets it with WAIT_ABANDONED. A named mutex waits only alone (not in WaitForMultipleObjects).

#include "platform/win/export.h"
#include "platform/win/sync_object.h"

class JOV_WIN_API CMutex : public CSyncObject {
    DECLARE_DYNAMIC(CMutex)
  public:
    // When a named mutex cannot be made, m_hObject stays null and Lock fails; GetLastError
    // tells why.
    explicit CMutex(BOOL bInitiallyOwn = FALSE, LPCTSTR lpszName = nullptr,
                    LPSECURITY_ATTRIBUTES lpsaAttribute = nullptr);

    // FALSE with ERROR_NOT_OWNER when the calling thread does not own the mutex.
    BOOL Unlock() override;
};

JOV_WIN_API HANDLE CreateMutex(LPSECURITY_ATTRIBUTES lpMutexAttributes, BOOL bInitialOwner, LPCTSTR lpName);
JOV_WIN_API BOOL ReleaseMutex(HANDLE hMutex);
