#include "engine/net/raw_tcp_socket.h"

#include <string>

#include <boost/asio/connect.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/write.hpp>

#include "engine/net/net_settings.h"

namespace {
namespace asio = boost::asio;
using asio::ip::tcp;
}  // namespace

struct CRawTcpSocket::Impl {
    asio::io_context io;
    tcp::socket socket{io};

    // Runs the pending asynchronous operation for at most `timeout`; false when it did not
    // complete in time (it is then cancelled and reaped).
    bool RunFor(std::chrono::milliseconds timeout, const bool& completed) {
        io.restart();
        io.run_for(timeout);
        if (completed) return true;
        boost::system::error_code ignored;
        socket.cancel(ignored);
        io.restart();
        io.run();
        return false;
    }
};

CRawTcpSocket::CRawTcpSocket() = default;

CRawTcpSocket::~CRawTcpSocket() { Close(); }

bool CRawTcpSocket::Connect(const CString& host, std::uint16_t port) {
    Close();
    if (!impl_) {
        // Made at the first connection, where a failure is a failed connection: a process at
        // its descriptor limit cannot make the event descriptor an I/O context needs.
        try {
            impl_ = std::make_unique<Impl>();
        } catch (const boost::system::system_error&) {
            return false;
        }
    }
    boost::system::error_code ec;
    tcp::resolver resolver(impl_->io);
    const auto results = resolver.resolve(tcp::v4(), host.ToUtf8(), std::to_string(port), ec);
    if (ec || results.empty()) return false;
    const tcp::endpoint endpoint = results.begin()->endpoint();
    bool completed = false;
    boost::system::error_code connectError = asio::error::timed_out;
    impl_->socket.async_connect(endpoint, [&](const boost::system::error_code& result) {
        connectError = result;
        completed = true;
    });
    const auto limit = std::chrono::seconds(jov::net::GetNetSettings().connectTimeoutSeconds);
    if (!impl_->RunFor(limit, completed) || connectError) {
        Close();
        return false;
    }
    return true;
}

bool CRawTcpSocket::IsOpen() const { return impl_ && impl_->socket.is_open(); }

std::size_t CRawTcpSocket::Send(const char* data, std::size_t length) {
    if (!IsOpen()) return 0;
    boost::system::error_code ec;
    const std::size_t sent = asio::write(impl_->socket, asio::buffer(data, length), ec);
    return ec ? 0 : sent;
}

bool CRawTcpSocket::WaitReadable(std::chrono::milliseconds timeout) {
    if (!IsOpen()) return false;
    bool completed = false;
    bool readable = false;
    impl_->socket.async_wait(tcp::socket::wait_read, [&](const boost::system::error_code& result) {
        readable = !result;
        completed = true;
    });
    return impl_->RunFor(timeout, completed) && readable;
}

long CRawTcpSocket::Receive(char* buffer, std::size_t capacity) {
    if (!IsOpen()) return -1;
    boost::system::error_code ec;
    const std::size_t count = impl_->socket.read_some(asio::buffer(buffer, capacity), ec);
    if (ec == asio::error::eof) return 0;
    if (ec) return -1;
    return static_cast<long>(count);
}

void CRawTcpSocket::Close() {
    if (!IsOpen()) return;
    boost::system::error_code ignored;
    impl_->socket.shutdown(tcp::socket::shutdown_both, ignored);
    impl_->socket.close(ignored);
}
