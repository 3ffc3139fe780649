#pragma once
// CAddinEngineClient: what the add-in object asks of its engine client (the engine driver of the
// client programs): connect with the add-in as owner of its events, sign-on messages, and data
// requests that block until the engine has answered. The library makes its clients through one
// factory, so that the process can hand it the engine driver and tests a fake engine.

#include <functional>
#include <memory>

#include "common/client/engine_driver.h"
#include "common/client/request_array.h"
#include "platform/win/cstring.h"

class CAddinEngineClient {
  public:
    virtual ~CAddinEngineClient() = default;
    // Attaches to or starts the engine; false when it cannot be reached (the client has told the
    // user once).
    virtual bool Connect(CSinkCallBack* owner) = 0;
    virtual bool IsConnected() const = 0;
    // The engine announced its exit (or the connection broke): requests come back unanswered.
    virtual bool IsEngineGone() const = 0;
    virtual short PassMessage(long code, const CString& text, CString& text2, double& value) = 0;
    virtual void GetGroupInfo(CRequestArray& request) = 0;
    virtual void Disconnect() = 0;
    int GetConnectionNumber() const { return m_nConnection; }
    void SetConnectionNumber(int number) { m_nConnection = number; }

  private:
    int m_nConnection = 0;
};

using EngineClientFactory = std::function<std::unique_ptr<CAddinEngineClient>()>;
// The factory the add-in object uses; by default (none set) the engine driver, connecting to the
// engine through COM. Tests set a fake engine.
void SetEngineClientFactory(EngineClientFactory factory);
std::unique_ptr<CAddinEngineClient> MakeEngineClient();
