#include "platform/win/critical_section.h"

#include <chrono>

IMPLEMENT_DYNAMIC(CCriticalSection, CSyncObject)

BOOL CCriticalSection::Lock() {
    mutex_.lock();
    return TRUE;
}

BOOL CCriticalSection::Lock(DWORD dwTimeout) {
    if (dwTimeout == INFINITE) return Lock();
    return mutex_.try_lock_for(std::chrono::milliseconds(dwTimeout)) ? TRUE : FALSE;
}

BOOL CCriticalSection::Unlock() {
    mutex_.unlock();
    return TRUE;
}
