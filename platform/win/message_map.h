#pragma once
// Message maps: each class that handles messages or commands lists them in a table that
// names the member to call. The table of a class chains to its base class's table, and the
// most derived entry wins.
//
//   // my_thread.h
//   class CMyThread : public CWinThread {
//       ...
//       void OnPassRequest(WPARAM, LPARAM);
//       void OnTick(WPARAM timerId, LPARAM);
//       DECLARE_MESSAGE_MAP()
//   };
//   // my_thread.cpp
//   BEGIN_MESSAGE_MAP(CMyThread, CWinThread)
//       ON_THREAD_MESSAGE(WM_USER + 16, OnPassRequest)
//       ON_THREAD_MESSAGE(WM_TIMER, OnTick)
//   END_MESSAGE_MAP()
//
// Entries and the handler each expects:
//   ON_THREAD_MESSAGE(msg, f)            void f(WPARAM, LPARAM)     thread messages
//   ON_REGISTERED_THREAD_MESSAGE(var, f) void f(WPARAM, LPARAM)     var: a static UINT holding
//                                                                   a RegisterWindowMessage id
//   ON_MESSAGE(msg, f)                   LRESULT f(WPARAM, LPARAM)  window messages
//   ON_REGISTERED_MESSAGE(var, f)        LRESULT f(WPARAM, LPARAM)
//   ON_COMMAND(id, f)                    void f()                   WM_COMMAND routing
//   ON_COMMAND_RANGE(first, last, f)     void f(UINT id)
//   ON_UPDATE_COMMAND_UI(id, f)          void f(CCmdUI*)
//   ON_UPDATE_COMMAND_UI_RANGE(a, b, f)  void f(CCmdUI*)
//   ON_CONTROL(code, id, f)              void f()                   a control's notification code
//                                                                   (CBN_SELENDOK, CBN_DROPDOWN...)
//   ON_WM_TIMER()                        void OnTimer(UINT_PTR)
//   ON_WM_CLOSE() / ON_WM_DESTROY() / ON_WM_NCDESTROY()   void OnClose() / OnDestroy() / OnNcDestroy()
//
// A handler is named as a member (OnPass) or as a base class's member (CWinApp::OnFileNew),
// not with &. Handlers may be private: the table is built inside a member function of the
// class.

#include "platform/win/export.h"
#include "platform/win/messages.h"
#include "platform/win/win_types.h"

class CCmdTarget;
class CCmdUI;

// Notification codes of command routing (CCmdTarget::OnCmdMsg).
inline constexpr int CN_COMMAND = 0;
inline constexpr int CN_UPDATE_COMMAND_UI = -1;

namespace jov::win {

struct JOV_WIN_API MessageArgs {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    UINT id;        // the command id of a command or command-UI update
    CCmdUI* cmdUI;  // the state object of a command-UI update
};

using MessageHandler = LRESULT (*)(CCmdTarget* target, const MessageArgs& args);

enum class EntryKind : unsigned char { End, Message, Command, UpdateCommandUI, Control };

struct JOV_WIN_API MessageMapEntry {
    EntryKind kind;
    UINT message;                   // Message entries; the notification code of Control entries
    const UINT* registeredMessage;  // Message entries of a registered message: where its id is kept
    UINT firstId;                   // Command and UpdateCommandUI entries
    UINT lastId;
    MessageHandler handler;
};

struct JOV_WIN_API MessageMap {
    const MessageMap* (*base)();
    const MessageMapEntry* entries;  // ends with an EntryKind::End entry
};

// The first entry for the message (or command id) along the chain from `map` to its bases.
JOV_WIN_API const MessageMapEntry* FindMessageEntry(const MessageMap* map, UINT message);
JOV_WIN_API const MessageMapEntry* FindCommandEntry(const MessageMap* map, EntryKind kind, UINT id);
// The first entry for a control's notification code from the control of that id.
JOV_WIN_API const MessageMapEntry* FindControlEntry(const MessageMap* map, int code, UINT id);

}  // namespace jov::win

#define DECLARE_MESSAGE_MAP()                                 \
  protected:                                                  \
    static const ::jov::win::MessageMap* GetThisMessageMap(); \
    const ::jov::win::MessageMap* GetMessageMap() const override;

#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                                    \
    const ::jov::win::MessageMap* theClass::GetMessageMap() const { return GetThisMessageMap(); } \
    const ::jov::win::MessageMap* theClass::GetThisMessageMap() {                                 \
        using ThisClass [[maybe_unused]] = theClass;                                              \
        using TheBaseClass = baseClass;                                                           \
        static const ::jov::win::MessageMapEntry entries[] = {
#define END_MESSAGE_MAP()                                                                  \
    { ::jov::win::EntryKind::End, 0, nullptr, 0, 0, nullptr }                              \
    }                                                                                      \
    ;                                                                                      \
    static const ::jov::win::MessageMap map = {&TheBaseClass::GetThisMessageMap, entries}; \
    return &map;                                                                           \
    }

#define JOV_MESSAGE_ENTRY(kind, message, registered, first, last, call)                        \
    {::jov::win::EntryKind::kind,                                                              \
     message,                                                                                  \
     registered,                                                                               \
     first,                                                                                    \
     last,                                                                                     \
     [](CCmdTarget* target, [[maybe_unused]] const ::jov::win::MessageArgs& args) -> LRESULT { \
         [[maybe_unused]] auto* self = static_cast<ThisClass*>(target);                        \
         return static_cast<LRESULT>(call);                                                    \
     }},

#define ON_THREAD_MESSAGE(message, memberFxn) \
    JOV_MESSAGE_ENTRY(Message, message, nullptr, 0, 0, (self->memberFxn(args.wParam, args.lParam), 0))
#define ON_REGISTERED_THREAD_MESSAGE(idVariable, memberFxn) \
    JOV_MESSAGE_ENTRY(Message, 0, &(idVariable), 0, 0, (self->memberFxn(args.wParam, args.lParam), 0))
#define ON_MESSAGE(message, memberFxn) \
    JOV_MESSAGE_ENTRY(Message, message, nullptr, 0, 0, self->memberFxn(args.wParam, args.lParam))
#define ON_REGISTERED_MESSAGE(idVariable, memberFxn) \
    JOV_MESSAGE_ENTRY(Message, 0, &(idVariable), 0, 0, self->memberFxn(args.wParam, args.lParam))
#define ON_COMMAND(id, memberFxn) JOV_MESSAGE_ENTRY(Command, 0, nullptr, id, id, (self->memberFxn(), 0))
#define ON_COMMAND_RANGE(firstId, lastId, memberFxn) \
    JOV_MESSAGE_ENTRY(Command, 0, nullptr, firstId, lastId, (self->memberFxn(args.id), 0))
#define ON_UPDATE_COMMAND_UI(id, memberFxn) \
    JOV_MESSAGE_ENTRY(UpdateCommandUI, 0, nullptr, id, id, (self->memberFxn(args.cmdUI), 0))
#define ON_UPDATE_COMMAND_UI_RANGE(firstId, lastId, memberFxn) \
    JOV_MESSAGE_ENTRY(UpdateCommandUI, 0, nullptr, firstId, lastId, (self->memberFxn(args.cmdUI), 0))
#define ON_CONTROL(code, id, memberFxn) \
    JOV_MESSAGE_ENTRY(Control, static_cast<UINT>(code), nullptr, id, id, (self->memberFxn(), 0))
#define ON_WM_TIMER()                                   \
    JOV_MESSAGE_ENTRY(Message, WM_TIMER, nullptr, 0, 0, \
                      (self->OnTimer(static_cast<UINT_PTR>(args.wParam)), 0))
#define ON_WM_CLOSE() JOV_MESSAGE_ENTRY(Message, WM_CLOSE, nullptr, 0, 0, (self->OnClose(), 0))
#define ON_WM_DESTROY() JOV_MESSAGE_ENTRY(Message, WM_DESTROY, nullptr, 0, 0, (self->OnDestroy(), 0))
#define ON_WM_NCDESTROY() JOV_MESSAGE_ENTRY(Message, WM_NCDESTROY, nullptr, 0, 0, (self->OnNcDestroy(), 0))
