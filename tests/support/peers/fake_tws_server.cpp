#include "tests/support/peers/fake_tws_server.h"

// Boost 1.74's awaitable.hpp uses std::exchange without including <utility>.
#include <utility>

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/read.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/asio/write.hpp>

#include <set>
#include <thread>

namespace jov::test {

namespace asio = boost::asio;
using asio::ip::tcp;

namespace {

// Frames the fake accepts; longer ones end the connection.
constexpr std::uint32_t kMaxFrame = 1u << 20;

TwsFields SplitFields(const std::string& body) {
    TwsFields fields;
    std::size_t start = 0;
    for (std::size_t i = 0; i < body.size(); ++i) {
        if (body[i] != '\0') continue;
        fields.push_back(body.substr(start, i - start));
        start = i + 1;
    }
    return fields;
}

}  // namespace

std::string FakeTwsServer::Frame(const TwsFields& fields) {
    std::string body;
    for (const std::string& field : fields) {
        body += field;
        body.push_back('\0');
    }
    const auto n = static_cast<std::uint32_t>(body.size());
    std::string bytes{static_cast<char>(n >> 24), static_cast<char>((n >> 16) & 0xff),
                      static_cast<char>((n >> 8) & 0xff), static_cast<char>(n & 0xff)};
    return bytes + body;
}

struct FakeTwsServer::Impl {
    FakeTwsServer& owner;
    asio::io_context io;
    tcp::acceptor acceptor{io};
    std::set<std::shared_ptr<tcp::socket>> open;
    std::thread thread;

    explicit Impl(FakeTwsServer& o) : owner(o) {}

    asio::awaitable<void> AcceptLoop() {
        for (;;) {
            auto socket = std::make_shared<tcp::socket>(co_await acceptor.async_accept(asio::use_awaitable));
            open.insert(socket);
            asio::co_spawn(io, Serve(socket), asio::detached);
        }
    }

    static asio::awaitable<std::string> ReadFrame(tcp::socket& socket) {
        unsigned char prefix[4];
        co_await asio::async_read(socket, asio::buffer(prefix), asio::use_awaitable);
        const std::uint32_t length = (std::uint32_t(prefix[0]) << 24) | (std::uint32_t(prefix[1]) << 16) |
                                     (std::uint32_t(prefix[2]) << 8) | std::uint32_t(prefix[3]);
        if (length > kMaxFrame) throw std::runtime_error("frame too long");
        std::string body(length, '\0');
        co_await asio::async_read(socket, asio::buffer(body), asio::use_awaitable);
        co_return body;
    }

    Reply Answer(const TwsFields& request) {
        std::function<Reply(const TwsFields&)> replier;
        std::vector<Position> positions;
        std::vector<AccountValue> values;
        {
            std::lock_guard lock(owner.mutex_);
            owner.requests_.push_back(request);
            replier = owner.replier_;
            positions = owner.positions_;
            values = owner.accountValues_;
            owner.changed_.notify_all();
        }
        Reply reply;
        if (replier) reply = replier(request);
        if (request.empty() || !reply.messages.empty() || reply.close) return reply;
        if (request[0] == "71") reply.messages = {{"9", "1", "1"}, {"15", "1", "DU1234567"}};
        if (request[0] == "61") {
            // Version 3: the contract without its primary exchange, with trading class and cost.
            for (const Position& p : positions)
                reply.messages.push_back({"61", "3", p.account, "0", p.symbol, p.secType, "", "0", "", "",
                                          p.exchange, p.currency, p.symbol, p.symbol, p.quantity,
                                          p.averageCost});
            reply.messages.push_back({"62", "1"});
        }
        if (request[0] == "62" && request.size() > 2) {
            for (const AccountValue& v : values)
                reply.messages.push_back({"63", "1", request[2], v.account, v.tag, v.value, v.currency});
            reply.messages.push_back({"64", "1", request[2]});
        }
        return reply;
    }

    asio::awaitable<void> Serve(std::shared_ptr<tcp::socket> socket) {
        {
            std::lock_guard lock(owner.mutex_);
            ++owner.connections_;
            ++owner.open_;
            owner.changed_.notify_all();
        }
        try {
            char sign[4];
            co_await asio::async_read(*socket, asio::buffer(sign), asio::use_awaitable);
            if (std::string(sign, 4) != std::string("API", 4)) throw std::runtime_error("no API sign");
            const std::string offer = co_await ReadFrame(*socket);
            {
                std::lock_guard lock(owner.mutex_);
                owner.offers_.push_back(offer);
                owner.changed_.notify_all();
            }
            const std::string hello =
                Frame({std::to_string(owner.serverVersion_), "20261218 09:30:00 America/New_York"});
            co_await asio::async_write(*socket, asio::buffer(hello), asio::use_awaitable);
            for (;;) {
                const Reply reply = Answer(SplitFields(co_await ReadFrame(*socket)));
                std::string bytes;
                for (const TwsFields& message : reply.messages) bytes += Frame(message);
                if (!bytes.empty())
                    co_await asio::async_write(*socket, asio::buffer(bytes), asio::use_awaitable);
                if (reply.close) break;
            }
        } catch (const std::exception&) {
        }
        boost::system::error_code ec;
        socket->shutdown(tcp::socket::shutdown_both, ec);
        socket->close(ec);
        open.erase(socket);
        std::lock_guard lock(owner.mutex_);
        --owner.open_;
        owner.changed_.notify_all();
    }

    void WriteToAll(std::string bytes) {
        asio::post(io, [this, bytes = std::move(bytes)] {
            for (const auto& socket : open) {
                boost::system::error_code ec;
                asio::write(*socket, asio::buffer(bytes), ec);
            }
        });
    }
};

FakeTwsServer::FakeTwsServer(int serverVersion, std::uint16_t port)
    : impl_(std::make_unique<Impl>(*this)), serverVersion_(serverVersion) {
    tcp::endpoint endpoint(asio::ip::make_address("127.0.0.1"), port);
    impl_->acceptor.open(endpoint.protocol());
    impl_->acceptor.set_option(tcp::acceptor::reuse_address(true));
    impl_->acceptor.bind(endpoint);
    impl_->acceptor.listen();
    port_ = impl_->acceptor.local_endpoint().port();
    asio::co_spawn(impl_->io, impl_->AcceptLoop(), asio::detached);
    impl_->thread = std::thread([this] { impl_->io.run(); });
}

FakeTwsServer::~FakeTwsServer() {
    impl_->io.stop();
    impl_->thread.join();
}

void FakeTwsServer::SetReplier(std::function<Reply(const TwsFields&)> replier) {
    std::lock_guard lock(mutex_);
    replier_ = std::move(replier);
}

void FakeTwsServer::SetAccountData(std::vector<Position> positions, std::vector<AccountValue> values) {
    std::lock_guard lock(mutex_);
    positions_ = std::move(positions);
    accountValues_ = std::move(values);
}

void FakeTwsServer::Broadcast(const TwsFields& message) { impl_->WriteToAll(Frame(message)); }

void FakeTwsServer::BroadcastRaw(const std::string& bytes) { impl_->WriteToAll(bytes); }

void FakeTwsServer::CloseAll() {
    asio::post(impl_->io, [this] {
        for (const auto& socket : impl_->open) {
            boost::system::error_code ec;
            socket->shutdown(tcp::socket::shutdown_both, ec);
            socket->close(ec);
        }
    });
}

std::vector<std::string> FakeTwsServer::Offers() const {
    std::lock_guard lock(mutex_);
    return offers_;
}

std::vector<TwsFields> FakeTwsServer::Requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

std::vector<TwsFields> FakeTwsServer::RequestsOf(const std::string& messageId) const {
    std::vector<TwsFields> chosen;
    for (const TwsFields& request : Requests())
        if (!request.empty() && request[0] == messageId) chosen.push_back(request);
    return chosen;
}

bool FakeTwsServer::WaitForRequest(const std::string& messageId, std::size_t count,
                                   std::chrono::milliseconds timeout) const {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, timeout, [&] {
        std::size_t seen = 0;
        for (const TwsFields& request : requests_)
            if (!request.empty() && request[0] == messageId) ++seen;
        return seen >= count;
    });
}

std::size_t FakeTwsServer::ConnectionCount() const {
    std::lock_guard lock(mutex_);
    return connections_;
}

bool FakeTwsServer::WaitForConnections(std::size_t count, std::chrono::milliseconds timeout) const {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, timeout, [&] { return connections_ >= count; });
}

std::size_t FakeTwsServer::OpenConnections() const {
    std::lock_guard lock(mutex_);
    return open_;
}

}  // namespace jov::test
