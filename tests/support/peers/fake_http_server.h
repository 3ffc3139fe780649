#pragma once
// A scripted HTTP/1.1 server (plain or TLS) on 127.0.0.1 for tests of clients. Answers are
// scripted per path: status, headers (X-RateLimit-*, Set-Cookie...), a body given inline or
// from a file, a delay before answering, a body written in parts with pauses, or a connection
// dropped without an answer. Every request received is recorded. Connections are kept alive
// as HTTP/1.1 clients expect, and everything stops with the server object.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace jov::test {

using HeaderList = std::vector<std::pair<std::string, std::string>>;

struct HttpAnswer {
    int status = 200;
    HeaderList headers;
    std::string body;
    std::filesystem::path bodyFile;  // when set, the body is this file's bytes
    // The body in parts, each written separately after `partPause` (used instead of body).
    std::vector<std::string> parts;
    std::chrono::milliseconds partPause{0};
    bool firstPartAtOnce = false;        // the first part goes with the head, the pauses after it
    std::chrono::milliseconds delay{0};  // before anything of the answer is written
    bool dropWithoutAnswer = false;      // close the connection instead of answering
    bool closeAfterAnswer = false;       // "Connection: close", then close
    bool omitContentLength = false;      // body ends when the connection closes
    // Announces this length instead of the real one (with closeAfterAnswer: a body cut short).
    long long announcedLength = -1;

    static HttpAnswer Text(int status, std::string body, HeaderList headers = {});
};

struct HttpRequestSeen {
    std::string method;
    std::string target;  // as received: path and query
    std::string version;
    HeaderList headers;
    std::string body;

    std::string Path() const;  // the target before '?'
    // The value of the first header of that name (case-insensitive); empty when absent.
    std::string Header(const std::string& name) const;
    bool HasHeader(const std::string& name) const;
};

class FakeHttpServer {
  public:
    enum class Scheme { Http, Https };

    explicit FakeHttpServer(Scheme scheme = Scheme::Http);
    ~FakeHttpServer();
    FakeHttpServer(const FakeHttpServer&) = delete;
    FakeHttpServer& operator=(const FakeHttpServer&) = delete;

    std::uint16_t Port() const { return port_; }
    // "http://127.0.0.1:PORT" or, for TLS, "https://localhost:PORT" (the certificate's name).
    std::string BaseUrl() const;

    // Answers for requests whose path (target before '?') equals `path`: each request takes the
    // next answer of the sequence; the last one repeats.
    void Route(const std::string& path, HttpAnswer answer);
    void RouteSequence(const std::string& path, std::vector<HttpAnswer> answers);
    // Answers every request not routed above (default: 404 "not found").
    void SetFallback(std::function<HttpAnswer(const HttpRequestSeen&)> handler);

    std::vector<HttpRequestSeen> Requests() const;
    std::size_t RequestCount() const;
    // Whether some request's target (path and query) held the text.
    bool SawTargetContaining(const std::string& text) const;
    // Waits until at least `count` requests have been received; false on time-out.
    bool WaitForRequests(std::size_t count, std::chrono::milliseconds timeout) const;
    // TCP connections accepted so far.
    std::size_t ConnectionCount() const;
    // TLS handshakes that failed (a client refusing our certificate shows here).
    std::size_t FailedHandshakes() const;

    // Turns recording of requests off, for benchmarks that send many.
    void SetRecording(bool on);

    struct Impl;

  private:
    HttpAnswer AnswerFor(const HttpRequestSeen& request);
    friend struct Impl;

    std::unique_ptr<Impl> impl_;
    std::uint16_t port_ = 0;
    Scheme scheme_;

    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    std::map<std::string, std::deque<HttpAnswer>> routes_;
    std::function<HttpAnswer(const HttpRequestSeen&)> fallback_;
    std::vector<HttpRequestSeen> requests_;
    std::size_t requestCount_ = 0;
    std::size_t connections_ = 0;
    std::size_t failedHandshakes_ = 0;
    bool recording_ = true;
};

// The usual reason phrase of an HTTP status ("OK", "Not Found"...).
const char* HttpReason(int status);

}  // namespace jov::test
