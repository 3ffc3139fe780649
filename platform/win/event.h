#pragma once
// Events, as CEvent and as the Windows calls on an event handle. An auto-reset event lets
// one waiter through and resets; a manual-reset event stays set until reset. PulseEvent
// releases the threads waiting at that moment (one for an auto-reset event) and leaves the
// event reset. Events are process-local: there are no named events.

#include "platform/win/export.h"
#include "platform/win/sync_object.h"

class JOV_WIN_API CEvent : public CSyncObject {
    DECLARE_DYNAMIC(CEvent)
  public:
    explicit CEvent(BOOL bInitiallyOwn = FALSE, BOOL bManualReset = FALSE);

    BOOL SetEvent();
    BOOL ResetEvent();
    BOOL PulseEvent();
    // Nothing to release for an event.
    BOOL Unlock() override { return TRUE; }
};

JOV_WIN_API HANDLE CreateEvent(LPSECURITY_ATTRIBUTES lpEventAttributes, BOOL bManualReset, BOOL bInitialState,
                               LPCTSTR lpName = nullptr);
JOV_WIN_API BOOL SetEvent(HANDLE hEvent);
JOV_WIN_API BOOL ResetEvent(HANDLE hEvent);
JOV_WIN_API BOOL PulseEvent(HANDLE hEvent);
