#pragma once
// CCriticalSection: a recursive lock of this process, as a Windows critical section: the
// owning thread may lock it again and unlocks it as often. It has no handle and cannot be
// waited on with WaitForSingleObject; Lock with a timeout gives up after that time.

#include <mutex>

#include "platform/win/export.h"
#include "platform/win/sync_object.h"

class JOV_WIN_API CCriticalSection : public CSyncObject {
    DECLARE_DYNAMIC(CCriticalSection)
  public:
    CCriticalSection() = default;

    BOOL Lock();
    BOOL Lock(DWORD dwTimeout) override;
    BOOL Unlock() override;

  private:
    std::recursive_timed_mutex mutex_;
};
