#include "engine/net/http_listener.h"

#include <boost/asio/error.hpp>
#include <boost/asio/read.hpp>
#include <boost/asio/write.hpp>
#include <boost/system/system_error.hpp>

#include "platform/win/inheritance.h"

namespace http::server {

namespace asio = boost::asio;
using asio::ip::tcp;

connection::connection(asio::io_context& io, connection_set& set, request_handler& handler,
                       std::chrono::milliseconds time_limit)
    : socket_(io), set_(set), handler_(handler), deadline_(io), time_limit_(time_limit) {}

void connection::open() {
    // A peer that neither finishes its request nor reads the answer is cut off.
    deadline_.expires_after(time_limit_);
    deadline_.async_wait([self = shared_from_this()](const boost::system::error_code& ec) {
        if (!ec) self->set_.remove(self);
    });
    start_read();
}

void connection::close() {
    boost::system::error_code ignored;
    deadline_.cancel();
    socket_.close(ignored);
}

void connection::start_read() {
    socket_.async_read_some(asio::buffer(buffer_),
                            [self = shared_from_this()](const boost::system::error_code& ec, std::size_t n) {
                                if (ec) {
                                    if (ec != asio::error::operation_aborted) self->set_.remove(self);
                                    return;
                                }
                                auto [result, end] = self->reader_.read(self->request_, self->buffer_.data(),
                                                                        self->buffer_.data() + n);
                                (void)end;  // bytes after the request head are ignored
                                if (result == request_reader::complete) {
                                    self->handler_.answer(self->request_, self->reply_);
                                    self->start_write();
                                } else if (result == request_reader::bad) {
                                    self->reply_ = response::make_stock(400);
                                    self->start_write();
                                } else {
                                    self->start_read();
                                }
                            });
}

void connection::start_write() {
    asio::async_write(socket_, reply_.to_wire(),
                      [self = shared_from_this()](const boost::system::error_code& ec, std::size_t) {
                          if (!ec) {
                              boost::system::error_code ignored;
                              self->socket_.shutdown(tcp::socket::shutdown_both, ignored);
                          }
                          if (ec != asio::error::operation_aborted) self->set_.remove(self);
                      });
}

void connection_set::add(connection_ptr c) {
    connections_.insert(c);
    c->open();
}

void connection_set::remove(connection_ptr c) {
    if (connections_.erase(c) > 0) c->close();
}

void connection_set::remove_all() {
    for (const auto& c : connections_) c->close();
    connections_.clear();
}

listener::listener(const std::string& address, int port, request_handler& handler,
                   std::chrono::milliseconds time_limit)
    : acceptor_(io_), handler_(handler), time_limit_(time_limit) {
    tcp::resolver resolver(io_);
    tcp::endpoint endpoint = *resolver.resolve(address, std::to_string(port)).begin();
    acceptor_.open(endpoint.protocol());
    jov::win::KeepFromChildProcesses(acceptor_.native_handle());
    acceptor_.set_option(tcp::acceptor::reuse_address(true));
    acceptor_.bind(endpoint);
    acceptor_.listen(asio::socket_base::max_listen_connections);
    port_ = acceptor_.local_endpoint().port();
    start_accept();
}

void listener::run() { io_.run(); }

void listener::start_accept() {
    next_connection_ = std::make_shared<connection>(io_, connections_, handler_, time_limit_);
    acceptor_.async_accept(next_connection_->socket(), [this](const boost::system::error_code& ec) {
        if (!ec) jov::win::KeepFromChildProcesses(next_connection_->socket().native_handle());
        // After an accept error the listener accepts nothing more until it is rebuilt.
        if (ec) return;
        connections_.add(next_connection_);
        start_accept();
    });
}

void listener::on_stop() {
    boost::system::error_code ignored;
    acceptor_.close(ignored);
    connections_.remove_all();
}

}  // namespace http::server
