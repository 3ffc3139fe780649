#include "tests/support/peers/fake_tcp_line_server.h"

// Boost 1.74's awaitable.hpp uses std::exchange without including <utility>.
#include <utility>

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/read_until.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/asio/write.hpp>

#include <set>
#include <thread>

namespace jov::test {

namespace asio = boost::asio;
using asio::ip::tcp;

struct FakeTcpLineServer::Impl {
    FakeTcpLineServer& owner;
    asio::io_context io;
    tcp::acceptor acceptor{io};
    std::set<std::shared_ptr<tcp::socket>> open;
    std::thread thread;

    explicit Impl(FakeTcpLineServer& o) : owner(o) {}

    asio::awaitable<void> AcceptLoop() {
        for (;;) {
            auto socket = std::make_shared<tcp::socket>(co_await acceptor.async_accept(asio::use_awaitable));
            open.insert(socket);
            asio::co_spawn(io, Serve(socket), asio::detached);
        }
    }

    std::string Join(const std::vector<std::string>& lines) const {
        std::string out;
        for (const auto& line : lines) out += line + owner.lineEnd_;
        return out;
    }

    asio::awaitable<void> Serve(std::shared_ptr<tcp::socket> socket) {
        std::vector<std::string> greeting;
        {
            std::lock_guard lock(owner.mutex_);
            ++owner.connections_;
            greeting = owner.greeting_;
            owner.changed_.notify_all();
        }
        std::string buffer;
        try {
            if (!greeting.empty()) {
                std::string bytes = Join(greeting);
                co_await asio::async_write(*socket, asio::buffer(bytes), asio::use_awaitable);
            }
            for (;;) {
                size_t n = co_await asio::async_read_until(*socket, asio::dynamic_buffer(buffer),
                                                           owner.lineEnd_, asio::use_awaitable);
                std::string line = buffer.substr(0, n - owner.lineEnd_.size());
                buffer.erase(0, n);
                std::function<std::vector<std::string>(const std::string&)> replier;
                {
                    std::lock_guard lock(owner.mutex_);
                    owner.received_.push_back(line);
                    replier = owner.replier_;
                    owner.changed_.notify_all();
                }
                if (!replier) continue;
                std::vector<std::string> reply = replier(line);
                if (reply.size() == 1 && reply[0] == "<close>") break;
                if (reply.empty()) continue;
                std::string bytes = Join(reply);
                co_await asio::async_write(*socket, asio::buffer(bytes), asio::use_awaitable);
            }
        } catch (const std::exception&) {
        }
        boost::system::error_code ec;
        socket->close(ec);
        open.erase(socket);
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

FakeTcpLineServer::FakeTcpLineServer(std::string lineEnd, std::uint16_t port)
    : impl_(std::make_unique<Impl>(*this)), lineEnd_(std::move(lineEnd)) {
    tcp::endpoint endpoint(asio::ip::make_address("127.0.0.1"), port);
    impl_->acceptor.open(endpoint.protocol());
    impl_->acceptor.set_option(tcp::acceptor::reuse_address(true));
    impl_->acceptor.bind(endpoint);
    impl_->acceptor.listen();
    port_ = impl_->acceptor.local_endpoint().port();
    asio::co_spawn(impl_->io, impl_->AcceptLoop(), asio::detached);
    impl_->thread = std::thread([this] { impl_->io.run(); });
}

FakeTcpLineServer::~FakeTcpLineServer() {
    impl_->io.stop();
    impl_->thread.join();
}

void FakeTcpLineServer::SetGreeting(std::vector<std::string> lines) {
    std::lock_guard lock(mutex_);
    greeting_ = std::move(lines);
}

void FakeTcpLineServer::SetReplier(std::function<std::vector<std::string>(const std::string&)> replier) {
    std::lock_guard lock(mutex_);
    replier_ = std::move(replier);
}

void FakeTcpLineServer::Broadcast(const std::vector<std::string>& lines) {
    impl_->WriteToAll(impl_->Join(lines));
}

void FakeTcpLineServer::BroadcastRaw(const std::string& bytes) { impl_->WriteToAll(bytes); }

void FakeTcpLineServer::CloseAll() {
    asio::post(impl_->io, [this] {
        for (const auto& socket : impl_->open) {
            boost::system::error_code ec;
            socket->shutdown(tcp::socket::shutdown_both, ec);
            socket->close(ec);
        }
    });
}

std::vector<std::string> FakeTcpLineServer::ReceivedLines() const {
    std::lock_guard lock(mutex_);
    return received_;
}

bool FakeTcpLineServer::WaitForLines(std::size_t count, std::chrono::milliseconds timeout) const {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, timeout, [&] { return received_.size() >= count; });
}

std::size_t FakeTcpLineServer::ConnectionCount() const {
    std::lock_guard lock(mutex_);
    return connections_;
}

bool FakeTcpLineServer::WaitForConnections(std::size_t count, std::chrono::milliseconds timeout) const {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, timeout, [&] { return connections_ >= count; });
}

}  // namespace jov::test
