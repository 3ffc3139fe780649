#include "tests/support/peers/closed_port.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>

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
    boost::asio::io_context io;
    boost::asio::ip::tcp::acceptor acceptor(io, {boost::asio::ip::make_address("127.0.0.1"), 0});
    return acceptor.local_endpoint().port();
}

}  // namespace jov::test
