#pragma once
// The local HTTP listener that receives OAuth redirects: plain HTTP on one address and port, one
// I/O context run by one thread (the listener thread), each accepted connection answering
// exactly one request and then closing. A connection may stay open only for a bounded time,
// and a request head only up to a bounded length.

#include <array>
#include <chrono>
#include <memory>
#include <set>
#include <string>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>

#include "engine/net/http_request_reader.h"
#include "engine/net/http_response.h"

namespace http::server {

// Fills the response (status, headers, content) for a complete request.
class request_handler {
  public:
    request_handler() = default;
    request_handler(const request_handler&) = delete;
    request_handler& operator=(const request_handler&) = delete;
    virtual ~request_handler() = default;
    virtual void answer(const request_record& request, response& reply) = 0;
};

class connection_set;

class connection : public std::enable_shared_from_this<connection> {
  public:
    connection(boost::asio::io_context& io, connection_set& set, request_handler& handler,
               std::chrono::milliseconds time_limit);
    boost::asio::ip::tcp::socket& socket() { return socket_; }
    // Starts reading (and the connection's time limit).
    void open();
    void close();

  private:
    void start_read();
    void start_write();

    boost::asio::ip::tcp::socket socket_;
    connection_set& set_;
    request_handler& handler_;
    std::array<char, 8192> buffer_;
    request_record request_;
    request_reader reader_;
    response reply_;
    boost::asio::steady_timer deadline_;
    std::chrono::milliseconds time_limit_;
};

using connection_ptr = std::shared_ptr<connection>;

class connection_set {
  public:
    void add(connection_ptr c);
    void remove(connection_ptr c);
    void remove_all();
    std::size_t size() const { return connections_.size(); }

  private:
    std::set<connection_ptr> connections_;
};

class listener {
  public:
    // How long an accepted connection may stay open before it is closed unanswered.
    static constexpr std::chrono::milliseconds default_time_limit{10000};

    // Resolves the address and port, opens, binds and listens; a failing step throws
    // boost::system::system_error naming it ("resolve", "open", "set_option", "bind", "listen").
    listener(const std::string& address, int port, request_handler& handler,
             std::chrono::milliseconds time_limit = default_time_limit);
    listener(const listener&) = delete;
    listener& operator=(const listener&) = delete;

    // Runs the I/O context until no work is left (after on_stop).
    void run();
    // Closes the acceptor and every connection; post it to io() from another thread.
    void on_stop();
    boost::asio::io_context& io() { return io_; }
    int port() const { return port_; }

  private:
    void start_accept();

    boost::asio::io_context io_;
    boost::asio::ip::tcp::acceptor acceptor_;
    connection_set connections_;
    connection_ptr next_connection_;
    request_handler& handler_;
    std::chrono::milliseconds time_limit_;
    int port_ = 0;
};

}  // namespace http::server
