#include "tests/support/peers/fake_http_server.h"

// Boost 1.74's awaitable.hpp uses std::exchange without including <utility>.
#include <utility>

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/read.hpp>
#include <boost/asio/read_until.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/asio/write.hpp>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <sstream>

#include "tests/support/peers/test_certificates.h"

namespace jov::test {

namespace asio = boost::asio;
using asio::ip::tcp;

namespace {

bool EqualNoCase(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

std::string Trim(const std::string& s) {
    size_t b = s.find_first_not_of(" \t");
    if (b == std::string::npos) return {};
    size_t e = s.find_last_not_of(" \t\r");
    return s.substr(b, e - b + 1);
}

// Parses the head (request line and headers, up to and without the blank line).
bool ParseHead(const std::string& head, HttpRequestSeen& r) {
    std::istringstream in(head);
    std::string line;
    if (!std::getline(in, line)) return false;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::istringstream first(line);
    if (!(first >> r.method >> r.target >> r.version)) return false;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty()) break;
        size_t colon = line.find(':');
        if (colon == std::string::npos) return false;
        r.headers.emplace_back(line.substr(0, colon), Trim(line.substr(colon + 1)));
    }
    return true;
}

std::string ReadFileBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

}  // namespace

HttpAnswer HttpAnswer::Text(int status, std::string body, HeaderList headers) {
    HttpAnswer a;
    a.status = status;
    a.body = std::move(body);
    a.headers = std::move(headers);
    return a;
}

std::string HttpRequestSeen::Path() const { return target.substr(0, target.find('?')); }

std::string HttpRequestSeen::Header(const std::string& name) const {
    for (const auto& [n, v] : headers)
        if (EqualNoCase(n, name)) return v;
    return {};
}

bool HttpRequestSeen::HasHeader(const std::string& name) const {
    for (const auto& h : headers)
        if (EqualNoCase(h.first, name)) return true;
    return false;
}

const char* HttpReason(int status) {
    switch (status) {
        case 100:
            return "Continue";
        case 200:
            return "OK";
        case 201:
            return "Created";
        case 204:
            return "No Content";
        case 301:
            return "Moved Permanently";
        case 302:
            return "Found";
        case 304:
            return "Not Modified";
        case 400:
            return "Bad Request";
        case 401:
            return "Unauthorized";
        case 403:
            return "Forbidden";
        case 404:
            return "Not Found";
        case 407:
            return "Proxy Authentication Required";
        case 429:
            return "Too Many Requests";
        case 500:
            return "Internal Server Error";
        case 502:
            return "Bad Gateway";
        case 503:
            return "Service Unavailable";
        default:
            return "Status";
    }
}

struct FakeHttpServer::Impl {
    FakeHttpServer& owner;
    asio::io_context io;
    tcp::acceptor acceptor{io};
    std::unique_ptr<asio::ssl::context> tls;
    std::thread thread;

    explicit Impl(FakeHttpServer& o) : owner(o) {}

    asio::awaitable<void> AcceptLoop() {
        for (;;) {
            tcp::socket socket = co_await acceptor.async_accept(asio::use_awaitable);
            {
                std::lock_guard lock(owner.mutex_);
                ++owner.connections_;
            }
            socket.set_option(tcp::no_delay(true));
            if (tls) {
                asio::co_spawn(io, ServeTls(std::move(socket)), asio::detached);
            } else {
                asio::co_spawn(io, ServePlain(std::move(socket)), asio::detached);
            }
        }
    }

    asio::awaitable<void> ServeTls(tcp::socket socket) {
        asio::ssl::stream<tcp::socket> stream(std::move(socket), *tls);
        try {
            co_await stream.async_handshake(asio::ssl::stream_base::server, asio::use_awaitable);
        } catch (const std::exception&) {
            std::lock_guard lock(owner.mutex_);
            ++owner.failedHandshakes_;
            owner.changed_.notify_all();
            co_return;
        }
        co_await ServeStream(stream);
    }

    asio::awaitable<void> ServePlain(tcp::socket socket) { co_await ServeStream(socket); }

    template <typename Stream>
    asio::awaitable<void> ServeStream(Stream& stream) {
        std::string buffer;
        try {
            for (;;) {
                size_t headEnd = co_await asio::async_read_until(stream, asio::dynamic_buffer(buffer),
                                                                 "\r\n\r\n", asio::use_awaitable);
                HttpRequestSeen request;
                if (!ParseHead(buffer.substr(0, headEnd), request)) co_return;
                buffer.erase(0, headEnd);
                size_t length = 0;
                if (std::string cl = request.Header("Content-Length"); !cl.empty()) length = std::stoul(cl);
                if (length > buffer.size() && EqualNoCase(request.Header("Expect"), "100-continue")) {
                    static const std::string kContinue = "HTTP/1.1 100 Continue\r\n\r\n";
                    co_await asio::async_write(stream, asio::buffer(kContinue), asio::use_awaitable);
                }
                if (length > buffer.size()) {
                    co_await asio::async_read(stream, asio::dynamic_buffer(buffer),
                                              asio::transfer_at_least(length - buffer.size()),
                                              asio::use_awaitable);
                }
                request.body = buffer.substr(0, length);
                buffer.erase(0, length);

                HttpAnswer answer = owner.AnswerFor(request);
                if (answer.delay.count() > 0) co_await Pause(answer.delay);
                if (answer.dropWithoutAnswer) co_return;
                bool close = co_await WriteAnswer(stream, answer);
                if (close) co_return;
            }
        } catch (const std::exception&) {
            // The client went away, or the server stops.
        }
    }

    asio::awaitable<void> Pause(std::chrono::milliseconds ms) {
        asio::steady_timer timer(io, ms);
        co_await timer.async_wait(asio::use_awaitable);
    }

    template <typename Stream>
    asio::awaitable<bool> WriteAnswer(Stream& stream, const HttpAnswer& answer) {
        std::string body = answer.bodyFile.empty() ? answer.body : ReadFileBytes(answer.bodyFile);
        size_t total = body.size();
        for (const auto& part : answer.parts) total += part.size();
        bool close = answer.closeAfterAnswer || answer.omitContentLength;

        std::string head =
            "HTTP/1.1 " + std::to_string(answer.status) + " " + HttpReason(answer.status) + "\r\n";
        for (const auto& [name, value] : answer.headers) head += name + ": " + value + "\r\n";
        if (!answer.omitContentLength)
            head += "Content-Length: " +
                    std::to_string(answer.announcedLength >= 0 ? static_cast<size_t>(answer.announcedLength)
                                                               : total) +
                    "\r\n";
        if (close) head += "Connection: close\r\n";
        head += "\r\n";
        if (answer.parts.empty()) {
            head += body;
            co_await asio::async_write(stream, asio::buffer(head), asio::use_awaitable);
        } else {
            co_await asio::async_write(stream, asio::buffer(head), asio::use_awaitable);
            for (size_t i = 0; i < answer.parts.size(); ++i) {
                if (answer.partPause.count() > 0 && !(i == 0 && answer.firstPartAtOnce))
                    co_await Pause(answer.partPause);
                co_await asio::async_write(stream, asio::buffer(answer.parts[i]), asio::use_awaitable);
            }
        }
        co_return close;
    }
};

FakeHttpServer::FakeHttpServer(Scheme scheme) : impl_(std::make_unique<Impl>(*this)), scheme_(scheme) {
    if (scheme == Scheme::Https) {
        const TestCertificates& pki = TestPki();
        impl_->tls = std::make_unique<asio::ssl::context>(asio::ssl::context::tls_server);
        impl_->tls->use_certificate_chain_file(pki.certFile.string());
        impl_->tls->use_private_key_file(pki.keyFile.string(), asio::ssl::context::pem);
    }
    tcp::endpoint endpoint(asio::ip::make_address("127.0.0.1"), 0);
    impl_->acceptor.open(endpoint.protocol());
    impl_->acceptor.bind(endpoint);
    impl_->acceptor.listen(asio::socket_base::max_listen_connections);
    port_ = impl_->acceptor.local_endpoint().port();
    asio::co_spawn(impl_->io, impl_->AcceptLoop(), asio::detached);
    impl_->thread = std::thread([this] { impl_->io.run(); });
}

FakeHttpServer::~FakeHttpServer() {
    impl_->io.stop();
    impl_->thread.join();
}

std::string FakeHttpServer::BaseUrl() const {
    return scheme_ == Scheme::Https ? "https://localhost:" + std::to_string(port_)
                                    : "http://127.0.0.1:" + std::to_string(port_);
}

void FakeHttpServer::Route(const std::string& path, HttpAnswer answer) {
    RouteSequence(path, {std::move(answer)});
}

void FakeHttpServer::RouteSequence(const std::string& path, std::vector<HttpAnswer> answers) {
    std::lock_guard lock(mutex_);
    auto& queue = routes_[path];
    queue.assign(answers.begin(), answers.end());
}

void FakeHttpServer::SetFallback(std::function<HttpAnswer(const HttpRequestSeen&)> handler) {
    std::lock_guard lock(mutex_);
    fallback_ = std::move(handler);
}

HttpAnswer FakeHttpServer::AnswerFor(const HttpRequestSeen& request) {
    std::function<HttpAnswer(const HttpRequestSeen&)> fallback;
    {
        std::lock_guard lock(mutex_);
        ++requestCount_;
        if (recording_) requests_.push_back(request);
        changed_.notify_all();
        auto it = routes_.find(request.Path());
        if (it != routes_.end() && !it->second.empty()) {
            HttpAnswer answer = it->second.front();
            if (it->second.size() > 1) it->second.pop_front();
            return answer;
        }
        fallback = fallback_;
    }
    if (fallback) return fallback(request);
    return HttpAnswer::Text(404, "not found");
}

std::vector<HttpRequestSeen> FakeHttpServer::Requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

std::size_t FakeHttpServer::RequestCount() const {
    std::lock_guard lock(mutex_);
    return requestCount_;
}

bool FakeHttpServer::SawTargetContaining(const std::string& text) const {
    for (const auto& request : Requests())
        if (request.target.find(text) != std::string::npos) return true;
    return false;
}

bool FakeHttpServer::WaitForRequests(std::size_t count, std::chrono::milliseconds timeout) const {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, timeout, [&] { return requestCount_ >= count; });
}

std::size_t FakeHttpServer::ConnectionCount() const {
    std::lock_guard lock(mutex_);
    return connections_;
}

std::size_t FakeHttpServer::FailedHandshakes() const {
    std::lock_guard lock(mutex_);
    return failedHandshakes_;
}

void FakeHttpServer::SetRecording(bool on) {
    std::lock_guard lock(mutex_);
    recording_ = on;
}

}  // namespace jov::test
