#pragma once
// Excel's real-time-data interfaces, as Excel publishes them: the server's IRtdServer and the
// callback IRTDUpdateEvent that Excel hands to it. Both are dual interfaces; a process that
// calls or serves them across processes registers their marshalers once
// (RegisterRtdInterfaces), after which their methods travel as dispatch calls by dispid.

#include "platform/com/export.h"
#include "platform/com/interfaces.h"

inline constexpr IID IID_IRtdServer = jov::com::GuidLiteral(L"EC0E6191-DB51-11D3-8F3E-00C04F3651B8");
inline constexpr IID IID_IRTDUpdateEvent = jov::com::GuidLiteral(L"A43788C1-D91B-11D3-8F39-00C04F3651B8");

struct JOV_COM_API IRTDUpdateEvent : IDispatch {
    virtual HRESULT UpdateNotify() = 0;
    virtual HRESULT get_HeartbeatInterval(LONG* plRetVal) = 0;
    virtual HRESULT put_HeartbeatInterval(LONG plRetVal) = 0;
    virtual HRESULT Disconnect() = 0;
};

struct JOV_COM_API IRtdServer : IDispatch {
    virtual HRESULT ServerStart(IRTDUpdateEvent* CallbackObject, LONG* pfRes) = 0;
    virtual HRESULT ConnectData(LONG TopicID, SAFEARRAY** Strings, VARIANT_BOOL* GetNewValues,
                                VARIANT* pvarOut) = 0;
    virtual HRESULT RefreshData(LONG* TopicCount, SAFEARRAY** parrayOut) = 0;
    virtual HRESULT DisconnectData(LONG TopicID) = 0;
    virtual HRESULT Heartbeat(LONG* pfRes) = 0;
    virtual HRESULT ServerTerminate() = 0;
};

// Dispatch ids of the members.
namespace jov::com::rtd {
inline constexpr DISPID kServerStart = 10;
inline constexpr DISPID kConnectData = 11;
inline constexpr DISPID kRefreshData = 12;
inline constexpr DISPID kDisconnectData = 13;
inline constexpr DISPID kHeartbeat = 14;
inline constexpr DISPID kServerTerminate = 15;
inline constexpr DISPID kUpdateNotify = 10;
inline constexpr DISPID kHeartbeatInterval = 11;
inline constexpr DISPID kDisconnect = 12;
}  // namespace jov::com::rtd

namespace jov::com {
// Makes both interfaces callable across processes (idempotent).
JOV_COM_API void RegisterRtdInterfaces();

// ConnectData's arguments as its Invoke takes them (the last argument first) over the caller's
// storage: the topic id, then the strings, getNewValues and the value, each by reference.
struct ConnectDataArguments {
    ConnectDataArguments(LONG topicId, SAFEARRAY** strings, VARIANT_BOOL* getNewValues, VARIANT* value) {
        args[3].vt = VT_I4;
        args[3].lVal = topicId;
        args[2].vt = VT_ARRAY | VT_VARIANT | VT_BYREF;
        args[2].pparray = strings;
        args[1].vt = VT_BOOL | VT_BYREF;
        args[1].pboolVal = getNewValues;
        args[0].vt = VT_VARIANT | VT_BYREF;
        args[0].pvarVal = value;
    }
    ConnectDataArguments(const ConnectDataArguments&) = delete;
    ConnectDataArguments& operator=(const ConnectDataArguments&) = delete;
    VARIANT args[4]{};
    DISPPARAMS params{args, nullptr, 4, 0};
};
}  // namespace jov::com
