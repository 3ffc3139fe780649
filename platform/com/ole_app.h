#pragma once
// The application side of OLE: initialisation, the automation lock count that decides when a
// server started for embedding ends, and the message filter's settings.
//
// Lock rule (as the class library's): every live automation object (and every LockServer)
// holds one lock. When the count drops to 0 and the user does not control the application
// (it was started for embedding or automation), the application ends (after its grace, when it
// has one): its main window is closed, or its thread is told to quit. Started by the user, it
// stays.

#include "platform/com/export.h"
#include "platform/com/interfaces.h"

// Initialises OLE on the calling thread (a single-threaded apartment); FALSE on failure.
JOV_COM_API BOOL AfxOleInit();
// Revokes the class factories, then (unless bJustRevoke) leaves the apartment.
JOV_COM_API void AfxOleTerm(BOOL bJustRevoke = FALSE);

JOV_COM_API void AfxOleLockApp();
JOV_COM_API void AfxOleUnlockApp();
// TRUE when no object holds the application.
JOV_COM_API BOOL AfxOleCanExitApp();
// TRUE: the user controls the application, which then stays when the last object goes.
JOV_COM_API void AfxOleSetUserCtrl(BOOL bUserCtrl);
JOV_COM_API BOOL AfxOleGetUserCtrl();
// What happens when the count reaches 0 (see above); called by AfxOleUnlockApp.
JOV_COM_API void AfxOleOnReleaseAllObjects();
// A server started for its clients waits this long after its last object went before it ends
// (0, the default: it ends at once): a client that comes meanwhile is served by it instead of
// waiting for it to end and for a new one to start. The wait runs on the application's thread.
JOV_COM_API void AfxOleSetLastReleaseGrace(int milliseconds);

// The settings of the thread's message filter. The pending delay bounds how long a caller
// waits for the answer of another process (60 s unless set); there are no busy dialogs here.
class JOV_COM_API COleMessageFilter {
  public:
    BOOL Register() { return TRUE; }
    void Revoke() {}
    void SetMessagePendingDelay(DWORD nTimeout);
    DWORD GetMessagePendingDelay() const;
    void EnableBusyDialog(BOOL bEnable = TRUE) { m_bEnableBusy = bEnable; }
    void EnableNotRespondingDialog(BOOL bEnable = TRUE) { m_bEnableNotResponding = bEnable; }
    void SetRetryReply(DWORD nRetryReply = 0) { m_nRetryReply = nRetryReply; }

    BOOL m_bEnableBusy = TRUE;
    BOOL m_bEnableNotResponding = TRUE;
    DWORD m_nRetryReply = 10000;
};

JOV_COM_API COleMessageFilter* AfxOleGetMessageFilter();

namespace jov::com {
// Tests reset the process-wide OLE state (lock count, user control).
JOV_COM_API void ResetOleAppState();
}  // namespace jov::com
