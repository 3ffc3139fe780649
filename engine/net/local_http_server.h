#pragma once
// The local OAuth redirect listener's holder and request handler. The holder runs one listener
// on 127.0.0.1 and a port for one pass of the listener thread and keeps the texts that the
// handler captured from redirects; the handler recognises the redirect forms (an OAuth code,
// an OAuth 1.0a token and verifier) and the port probe, and writes the replies.
//
// The listener binds to the loopback address only: a redirect comes from the user's own
// browser, and no other host may plant a code.

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>

#include "engine/net/http_listener.h"
#include "platform/win/cstring.h"

class CLocalHttpServer;

namespace http::server {

class cMyRequestHandler : public request_handler {
  public:
    explicit cMyRequestHandler(CLocalHttpServer& holder) : holder_(holder) {}
    void answer(const request_record& request, response& reply) override;

  private:
    CLocalHttpServer& holder_;
};

}  // namespace http::server

class CLocalHttpServer {
  public:
    // The captured texts, in the holder's order.
    enum Capture {
        kAuthorizationCode = 0,
        kTradierCode = 1,
        kETradeToken = 2,
        kSchwabCode = 3,
        kCaptureCount = 4
    };

    static constexpr const char* kBindAddress = "127.0.0.1";
    // The port probe: a target holding the query text is answered with the answer text.
    static constexpr const wchar_t* kProbeQuery = L"test=jov";
    static constexpr const char* kProbeAnswer = "JOV=OK";
    static constexpr const char* kConfirmation = "Confirmation received";
    // The OAuth state that the Tradier sign-in sends with its authorize request.
    static constexpr const wchar_t* kTradierState = L"TradierJOV123";

    // Builds the listener on the port; throws boost::system::system_error naming the failing
    // step (a port taken by another program fails at "bind").
    explicit CLocalHttpServer(
        int port, std::chrono::milliseconds connectionTimeLimit = http::server::listener::default_time_limit);
    // The same without throwing: null, with the reason in `error`, when the port cannot be used.
    static std::unique_ptr<CLocalHttpServer> Create(int port, CString* error = nullptr);

    // Runs the listener on the calling thread until it has been stopped.
    void Run() { m_listener.run(); }
    // Asks the listener to stop; safe from any thread (the stop runs on the listener's thread).
    void Stop();
    int Port() const { return m_nPort; }

    // True once a redirect of that kind has arrived (stays true for the holder's life).
    bool Received(Capture kind) const { return m_bReceived[kind].load(std::memory_order_acquire); }
    // The captured text of that kind as received (no percent-decoding); empty before.
    CString CapturedText(Capture kind) const;

  private:
    friend class http::server::cMyRequestHandler;
    void StoreCapture(Capture kind, const CString& text);

    http::server::cMyRequestHandler m_handler;
    http::server::listener m_listener;
    int m_nPort;
    mutable std::mutex m_textLock;
    CString m_strCaptured[kCaptureCount];
    std::atomic<bool> m_bReceived[kCaptureCount] = {};
};
