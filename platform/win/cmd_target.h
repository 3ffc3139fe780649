#pragma once
// CCmdTarget: the base of everything that receives messages or commands (threads, the
// application, windows, documents, document templates). It owns the message map machinery
// (message_map.h) and the last step of command routing: OnCmdMsg looks the command up in
// this object's map. Classes that pass commands on (frame -> view -> document -> template,
// frame -> application) override OnCmdMsg.

#include "platform/win/export.h"
#include "platform/win/message_map.h"
#include "platform/win/object.h"

// Filled by OnCmdMsg when asked only whether a handler exists.
struct JOV_WIN_API AFX_CMDHANDLERINFO {
    CCmdTarget* pTarget;
};

class JOV_WIN_API CCmdTarget : public CObject {
    DECLARE_DYNAMIC(CCmdTarget)
  public:
    CCmdTarget() = default;

    // nCode CN_COMMAND runs the command's handler; CN_UPDATE_COMMAND_UI runs its update
    // handler with pExtra as the CCmdUI* (an update handler that calls ContinueRouting lets
    // routing go on). With pHandlerInfo, nothing runs: it only tells whether (and where) a
    // handler exists. TRUE when handled.
    virtual BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo);

  protected:
    static const jov::win::MessageMap* GetThisMessageMap();
    virtual const jov::win::MessageMap* GetMessageMap() const;
};
