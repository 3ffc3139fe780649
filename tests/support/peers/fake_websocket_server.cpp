// Compiled as C++17 (websocketpp 0.8); see the header.
#include "tests/support/peers/fake_websocket_server.h"

#include <map>
#include <thread>

#include <websocketpp/config/asio.hpp>
#include <websocketpp/server.hpp>

#include "tests/support/peers/test_certificates.h"

namespace jov::test {

namespace {

// The TLS server configuration with a short socket shutdown: a client that drops the TCP
// connection after the closing handshake is let go at once, not after five seconds.
struct ServerConfig : public websocketpp::config::asio_tls {
    typedef ServerConfig type;
    typedef websocketpp::config::asio_tls base;
    typedef base::concurrency_type concurrency_type;
    typedef base::request_type request_type;
    typedef base::response_type response_type;
    typedef base::message_type message_type;
    typedef base::con_msg_manager_type con_msg_manager_type;
    typedef base::endpoint_msg_manager_type endpoint_msg_manager_type;
    typedef base::alog_type alog_type;
    typedef base::elog_type elog_type;
    typedef base::rng_type rng_type;
    struct transport_config : public base::transport_config {
        typedef type::concurrency_type concurrency_type;
        typedef type::alog_type alog_type;
        typedef type::elog_type elog_type;
        typedef type::request_type request_type;
        typedef type::response_type response_type;
        typedef websocketpp::transport::asio::tls_socket::endpoint socket_type;
        static const long timeout_socket_shutdown = 200;
    };
    typedef websocketpp::transport::asio::endpoint<transport_config> transport_type;
};

using Server = websocketpp::server<ServerConfig>;
using TlsContext = websocketpp::lib::asio::ssl::context;
}  // namespace

struct FakeWebSocketServer::Impl {
    FakeWebSocketServer& owner;
    Server server;
    std::thread thread;
    // Touched on the server's thread only.
    std::map<ConnectionId, websocketpp::connection_hdl> connections;
    std::map<websocketpp::connection_hdl, ConnectionId, std::owner_less<websocketpp::connection_hdl>> ids;
    ConnectionId nextId = 1;

    Impl(FakeWebSocketServer& o, bool wrongName) : owner(o) {
        server.clear_access_channels(websocketpp::log::alevel::all);
        server.clear_error_channels(websocketpp::log::elevel::all);
        server.init_asio();
        server.set_reuse_addr(true);
        server.set_tls_init_handler([wrongName](websocketpp::connection_hdl) {
            auto context = websocketpp::lib::make_shared<TlsContext>(TlsContext::tls_server);
            const TestCertificates& pki = TestPki();
            context->use_certificate_chain_file((wrongName ? pki.wrongNameCertFile : pki.certFile).string());
            context->use_private_key_file((wrongName ? pki.wrongNameKeyFile : pki.keyFile).string(),
                                          TlsContext::pem);
            return context;
        });
        server.set_validate_handler([this](websocketpp::connection_hdl hdl) {
            std::lock_guard lock(owner.mutex_);
            if (!owner.refuse_) return true;
            ++owner.refused_;
            owner.changed_.notify_all();
            server.get_con_from_hdl(hdl)->set_status(websocketpp::http::status_code::forbidden);
            return false;
        });
        server.set_open_handler([this](websocketpp::connection_hdl hdl) {
            ConnectionId id = nextId++;
            connections[id] = hdl;
            ids[hdl] = id;
            std::string resource = server.get_con_from_hdl(hdl)->get_resource();
            std::function<Reply(ConnectionId, const std::string&)> script;
            {
                std::lock_guard lock(owner.mutex_);
                ++owner.opened_;
                ++owner.open_;
                owner.last_ = id;
                owner.resources_.push_back(resource);
                script = owner.onOpen_;
                owner.changed_.notify_all();
            }
            if (script) Apply(hdl, script(id, resource));
        });
        server.set_message_handler([this](websocketpp::connection_hdl hdl, Server::message_ptr message) {
            if (message->get_opcode() != websocketpp::frame::opcode::text) return;
            std::function<Reply(ConnectionId, const std::string&)> script;
            {
                std::lock_guard lock(owner.mutex_);
                owner.received_.push_back(message->get_payload());
                script = owner.onMessage_;
                owner.changed_.notify_all();
            }
            if (script) Apply(hdl, script(ids[hdl], message->get_payload()));
        });
        server.set_close_handler([this](websocketpp::connection_hdl hdl) {
            auto con = server.get_con_from_hdl(hdl);
            Forget(hdl, con->get_remote_close_code(), true);
        });
        server.set_fail_handler([this](websocketpp::connection_hdl hdl) { Forget(hdl, 0, false); });
    }

    void Forget(websocketpp::connection_hdl hdl, std::uint16_t code, bool wasOpen) {
        auto it = ids.find(hdl);
        if (it == ids.end()) return;
        connections.erase(it->second);
        ids.erase(it);
        std::lock_guard lock(owner.mutex_);
        if (wasOpen) {
            --owner.open_;
            owner.clientCloseCodes_.push_back(code);
        }
        owner.changed_.notify_all();
    }

    void Apply(websocketpp::connection_hdl hdl, const Reply& reply) {
        websocketpp::lib::error_code ec;
        for (const auto& text : reply.messages) server.send(hdl, text, websocketpp::frame::opcode::text, ec);
        if (reply.close) server.close(hdl, reply.closeCode, reply.closeReason, ec);
    }

    template <typename F>
    void OnServerThread(F f) {
        server.get_io_service().post(std::move(f));
    }
};

FakeWebSocketServer::FakeWebSocketServer(bool wrongName) : impl_(std::make_unique<Impl>(*this, wrongName)) {
    websocketpp::lib::asio::ip::tcp::endpoint endpoint(websocketpp::lib::asio::ip::make_address("127.0.0.1"),
                                                       0);
    impl_->server.listen(endpoint);
    websocketpp::lib::asio::error_code ec;
    port_ = impl_->server.get_local_endpoint(ec).port();
    impl_->server.start_accept();
    impl_->thread = std::thread([this] { impl_->server.run(); });
}

FakeWebSocketServer::~FakeWebSocketServer() {
    impl_->server.stop();
    impl_->thread.join();
}

std::string FakeWebSocketServer::Url(const std::string& path) const {
    return "wss://localhost:" + std::to_string(port_) + path;
}

void FakeWebSocketServer::SetOnOpen(std::function<Reply(ConnectionId, const std::string&)> script) {
    std::lock_guard lock(mutex_);
    onOpen_ = std::move(script);
}

void FakeWebSocketServer::SetOnMessage(std::function<Reply(ConnectionId, const std::string&)> script) {
    std::lock_guard lock(mutex_);
    onMessage_ = std::move(script);
}

void FakeWebSocketServer::SetRefuseUpgrades(bool refuse) {
    std::lock_guard lock(mutex_);
    refuse_ = refuse;
}

void FakeWebSocketServer::Send(ConnectionId id, const std::string& text) {
    impl_->OnServerThread([this, id, text] {
        auto it = impl_->connections.find(id);
        websocketpp::lib::error_code ec;
        if (it != impl_->connections.end())
            impl_->server.send(it->second, text, websocketpp::frame::opcode::text, ec);
    });
}

void FakeWebSocketServer::SendBinary(ConnectionId id, const std::string& bytes) {
    impl_->OnServerThread([this, id, bytes] {
        auto it = impl_->connections.find(id);
        websocketpp::lib::error_code ec;
        if (it != impl_->connections.end())
            impl_->server.send(it->second, bytes, websocketpp::frame::opcode::binary, ec);
    });
}

void FakeWebSocketServer::Broadcast(const std::string& text) {
    impl_->OnServerThread([this, text] {
        websocketpp::lib::error_code ec;
        for (const auto& [id, hdl] : impl_->connections)
            impl_->server.send(hdl, text, websocketpp::frame::opcode::text, ec);
    });
}

void FakeWebSocketServer::BroadcastBurst(const std::string& text, std::size_t count) {
    impl_->OnServerThread([this, text, count] {
        websocketpp::lib::error_code ec;
        for (const auto& [id, hdl] : impl_->connections)
            for (std::size_t i = 0; i < count; ++i)
                impl_->server.send(hdl, text, websocketpp::frame::opcode::text, ec);
    });
}

void FakeWebSocketServer::Close(ConnectionId id, std::uint16_t code, const std::string& reason) {
    impl_->OnServerThread([this, id, code, reason] {
        auto it = impl_->connections.find(id);
        websocketpp::lib::error_code ec;
        if (it != impl_->connections.end()) impl_->server.close(it->second, code, reason, ec);
    });
}

void FakeWebSocketServer::CloseAll(std::uint16_t code, const std::string& reason) {
    impl_->OnServerThread([this, code, reason] {
        websocketpp::lib::error_code ec;
        for (const auto& [id, hdl] : impl_->connections) impl_->server.close(hdl, code, reason, ec);
    });
}

std::vector<std::string> FakeWebSocketServer::Received() const {
    std::lock_guard lock(mutex_);
    return received_;
}

std::vector<std::string> FakeWebSocketServer::Resources() const {
    std::lock_guard lock(mutex_);
    return resources_;
}

std::vector<std::uint16_t> FakeWebSocketServer::CloseCodesFromClients() const {
    std::lock_guard lock(mutex_);
    return clientCloseCodes_;
}

std::size_t FakeWebSocketServer::OpenedCount() const {
    std::lock_guard lock(mutex_);
    return opened_;
}

std::size_t FakeWebSocketServer::OpenCount() const {
    std::lock_guard lock(mutex_);
    return open_;
}

std::size_t FakeWebSocketServer::RefusedCount() const {
    std::lock_guard lock(mutex_);
    return refused_;
}

FakeWebSocketServer::ConnectionId FakeWebSocketServer::LastConnection() const {
    std::lock_guard lock(mutex_);
    return last_;
}

bool FakeWebSocketServer::WaitForOpened(std::size_t count, std::chrono::milliseconds timeout) const {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, timeout, [&] { return opened_ >= count; });
}

bool FakeWebSocketServer::WaitForReceived(std::size_t count, std::chrono::milliseconds timeout) const {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, timeout, [&] { return received_.size() >= count; });
}

bool FakeWebSocketServer::WaitForOpenCount(std::size_t count, std::chrono::milliseconds timeout) const {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, timeout, [&] { return open_ == count; });
}

bool FakeWebSocketServer::WaitForRefused(std::size_t count, std::chrono::milliseconds timeout) const {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, timeout, [&] { return refused_ >= count; });
}

}  // namespace jov::test
