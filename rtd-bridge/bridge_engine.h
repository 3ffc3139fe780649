#pragma once
// CBridgeEngine: what the bridge asks of one engine client. Every thread of the bridge holds its
// own (the application, the data thread and each worker); the process makes them through one
// factory, so that tests can hand the bridge an engine of their own.

#include <functional>
#include <memory>

#include "common/client/request_array.h"
#include "common/rtd/rtd_client_context.h"
#include "platform/win/cstring.h"

class CBridgeEngine : public CRTDEngineLink {
  public:
    // Attaches to or starts the engine; false when it cannot be reached (the client has said so).
    // Once connected, a client whose engine died or stopped responding attaches to a newly
    // started engine here, but starts none itself.
    virtual bool Connect() = 0;
    // Blocks until the engine has answered into the request: true. False, with the request as it
    // was sent, when the engine is gone, died during the call or does not respond.
    virtual bool GetGroupInfo(CRequestArray& request) = 0;
    virtual void Disconnect() = 0;
    // The engine announced its exit or was found dead: requests come back unanswered.
    virtual bool IsEngineGone() const = 0;
    // Counts the links to an engine made so far: a new one asks for a new sign-on.
    virtual int GetLinkCount() const { return IsConnected() ? 1 : 0; }
    // 0, or since when (GetTickCount64) the engine that the last failed Connect found has left
    // its sign-on unanswered: it runs, and may only be slow to start.
    virtual unsigned long long UnansweredSinceTick() const { return 0; }

    void SetConnectionNumber(int number) override { m_nConnection = number; }
    int GetConnectionNumber() const { return m_nConnection; }

    // Hears the engine's events on the client's own thread (while it reads its connection).
    using EventHandler = std::function<void(short code, const CString& text)>;
    void SetEventHandler(EventHandler handler) { m_onEvent = std::move(handler); }
    void OnEngineEvent(short code, const CString& text) {
        if (m_onEvent) m_onEvent(code, text);
    }

  private:
    int m_nConnection = 0;
    EventHandler m_onEvent;
};

using BridgeEngineFactory = std::function<std::unique_ptr<CBridgeEngine>()>;
// The factory of the process; by default engine drivers that reach jovEng1 through COM.
void SetBridgeEngineFactory(BridgeEngineFactory factory);
std::unique_ptr<CBridgeEngine> MakeBridgeEngine();
