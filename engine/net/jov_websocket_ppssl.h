#pragma once
// CjovWebSocketPPSSL: a TLS websocket client for one connection at a time, whose events go to
// four virtual operations. Connect runs the connection on the calling thread until it ends;
// every operation runs inside that call. The peer's certificate and host name are verified.
// The library's log channels stay off: frames of these connections carry credentials.

#include <memory>

#include "engine/net/ws_client_endpoint.h"
#include "platform/win/cstring.h"

class CjovWebSocketPPSSL {
  public:
    CjovWebSocketPPSSL();
    virtual ~CjovWebSocketPPSSL();
    CjovWebSocketPPSSL(const CjovWebSocketPPSSL&) = delete;
    CjovWebSocketPPSSL& operator=(const CjovWebSocketPPSSL&) = delete;

    virtual void OnOpened() {}
    virtual void OnFailed() {}
    virtual void OnClosed() {}
    virtual void OnTextMessage(const CString& text) { (void)text; }

    // Runs one connection to its end; false at once when the address is refused.
    bool Connect(const CString& url);
    // One text frame (UTF-8) on the open connection; false without one or when sending fails.
    // Any thread.
    bool Send(const CString& text);
    // Closes the open connection (status 1000). Any thread.
    void CloseConnection();

  private:
    std::unique_ptr<jov::net::WsClientEndpoint> endpoint_;
};
