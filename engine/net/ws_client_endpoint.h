#pragma once
// WsClientEndpoint: one websocket client endpoint (websocketpp over Asio with TLS) whose
// connections run on the calling thread. TLS is version 1.2, the server's certificate is
// verified against the trusted roots (or the configured CA bundle) and must name the host of
// the URL (SNI and host-name verification are set up by hand, websocketpp does neither).
//
// The library's log channels write through a filter that hides URL queries (where providers
// carry their tokens); frame contents (logins carry keys) are never logged.
//
// This header shows only standard types: websocketpp 0.8 compiles only as C++17, so it stays
// inside the one source file.

#include <cstdint>
#include <functional>
#include <memory>
#include <ostream>
#include <string>

namespace jov::net {

class WsClientEndpoint {
  public:
    struct Handlers {
        std::function<void()> onTlsInit;  // a connection is being set up (its TLS context is asked for)
        std::function<void()> onOpen;
        std::function<void(const std::string& payload, bool isText)> onMessage;
        std::function<void()> onFail;  // the connection failed before it opened
        // Before onFail when the failure was a refused server certificate: the status-log line
        // with the host and the reason.
        std::function<void(const std::string& line)> onCertificateRefused;
        std::function<void()> onClose;  // an open connection closed
    };
    struct Options {
        // The CA-bundle setting, a PEM file or a folder; empty: SSL_CERT_FILE and SSL_CERT_DIR,
        // else the system's trusted roots (as OpenSSL's default paths read them).
        std::string caBundleFile;
        std::ostream* log = nullptr;  // where the library's channels write (filtered); null: nowhere
    };

    WsClientEndpoint(Handlers handlers, Options options);
    ~WsClientEndpoint();
    WsClientEndpoint(const WsClientEndpoint&) = delete;
    WsClientEndpoint& operator=(const WsClientEndpoint&) = delete;

    // Connects and runs the connection on this thread until it has failed or closed; every
    // handler runs inside this call. False at once when the library refuses the URL (its error
    // text in `error`, and on the access log).
    bool ConnectAndRun(const std::string& url, std::string* error = nullptr);
    // One text frame on the open connection; false without a connection or when sending fails.
    // Safe from any thread.
    bool SendText(const std::string& text);
    // Closes the open connection with the code and reason; errors are ignored. Any thread.
    void Close(std::uint16_t code, const std::string& reason);
    // A connection is being set up or is open.
    bool HasConnection() const;

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// A log line with the query of every URL in it replaced by "<hidden>".
std::string HideUrlQueries(const std::string& line);

}  // namespace jov::net
