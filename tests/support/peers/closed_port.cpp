#include "tests/support/peers/closed_port.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>

#include <random>

namespace jov::test {

struct ClosedPort::Impl {
    boost::asio::io_context io;
    boost::asio::ip::tcp::socket socket{io};
};

ClosedPort::ClosedPort() : impl_(std::make_unique<Impl>()) {
    boost::asio::ip::tcp::endpoint endpoint(boost::asio::ip::make_address("127.0.0.1"), 0);
    impl_->socket.open(endpoint.protocol());
    impl_->socket.bind(endpoint);
    port_ = impl_->socket.local_endpoint().port();
}

ClosedPort::~ClosedPort() = default;

std::uint16_t UnusedLocalPort() {
    // Chosen below the system's ephemeral range (32768 and up on Linux): a port the system hands
    // out for another test's bind(0) or outgoing connection can then never be this one in the
    // moment between this check and the caller's own bind.
    constexpr unsigned kFirst = 20000, kCount = 12000;
    static std::mt19937 random(std::random_device{}());
    boost::asio::io_context io;
    for (int attempt = 0; attempt < 200; ++attempt) {
        const auto port = static_cast<std::uint16_t>(kFirst + random() % kCount);
        boost::asio::ip::tcp::acceptor acceptor(io);
        boost::system::error_code error;
        const boost::asio::ip::tcp::endpoint endpoint(boost::asio::ip::make_address("127.0.0.1"), port);
        acceptor.open(endpoint.protocol(), error);
        if (!error) acceptor.bind(endpoint, error);
        if (!error) return port;
    }
    boost::asio::ip::tcp::acceptor acceptor(io, {boost::asio::ip::make_address("127.0.0.1"), 0});
    return acceptor.local_endpoint().port();
}

}  // namespace jov::test
