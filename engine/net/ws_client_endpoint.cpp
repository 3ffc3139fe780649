// Compiled as C++17 (websocketpp 0.8); see the header.
#include "engine/net/ws_client_endpoint.h"

#include <openssl/ssl.h>
#include <openssl/x509v3.h>

#include <cctype>
#include <filesystem>
#include <mutex>
#include <streambuf>

#include <websocketpp/client.hpp>
#include <websocketpp/config/asio_client.hpp>

#include "engine/net/tls_refusal.h"

namespace jov::net {

namespace {

using Client = websocketpp::client<websocketpp::config::asio_tls_client>;
using TlsContext = websocketpp::lib::asio::ssl::context;

// Collects the library's log output line by line and passes each line on with its URL queries
// hidden.
class QueryHidingBuffer : public std::streambuf {
  public:
    explicit QueryHidingBuffer(std::ostream* target) : target_(target) {}

  protected:
    int overflow(int c) override {
        if (c == traits_type::eof()) return traits_type::not_eof(c);
        line_ += static_cast<char>(c);
        if (c == '\n') PassLine();
        return c;
    }
    int sync() override {
        if (!line_.empty()) PassLine();
        return 0;
    }

  private:
    void PassLine() {
        if (target_) *target_ << HideUrlQueries(line_) << std::flush;
        line_.clear();
    }
    std::ostream* target_;
    std::string line_;
};

bool IsIpAddress(const std::string& host) {
    websocketpp::lib::asio::error_code ec;
    websocketpp::lib::asio::ip::make_address(host, ec);
    return !ec;
}

}  // namespace

std::string HideUrlQueries(const std::string& line) {
    std::string out;
    out.reserve(line.size());
    for (size_t i = 0; i < line.size(); ++i) {
        out += line[i];
        if (line[i] != '?') continue;
        size_t end = i + 1;
        while (end < line.size() && !std::isspace(static_cast<unsigned char>(line[end])) &&
               line[end] != '"' && line[end] != '\'')
            ++end;
        if (end > i + 1) out += "<hidden>";
        i = end - 1;
    }
    return out;
}

struct WsClientEndpoint::Impl {
    Handlers handlers;
    Options options;
    QueryHidingBuffer logBuffer;
    std::ostream logStream;
    Client client;
    mutable std::mutex lock;
    bool hasConnection = false;
    websocketpp::connection_hdl connection;
    // A close asked for while the connection was still being made; done as soon as it opens.
    bool closePending = false;
    std::uint16_t pendingCode = 0;
    std::string pendingReason;

    Impl(Handlers h, Options o)
        : handlers(std::move(h)), options(std::move(o)), logBuffer(options.log), logStream(&logBuffer) {
        client.get_alog().set_ostream(&logStream);
        client.get_elog().set_ostream(&logStream);
        // Every channel, except the two that print frames (a login frame carries the key).
        client.set_access_channels(websocketpp::log::alevel::all);
        client.clear_access_channels(websocketpp::log::alevel::frame_header |
                                     websocketpp::log::alevel::frame_payload);
        client.set_error_channels(websocketpp::log::elevel::all);
        client.init_asio();

        client.set_tls_init_handler([this](websocketpp::connection_hdl hdl) { return OnTlsInit(hdl); });
        client.set_open_handler([this](websocketpp::connection_hdl hdl) {
            {
                std::lock_guard guard(lock);
                if (closePending) {
                    websocketpp::lib::error_code ec;
                    client.close(hdl, pendingCode, pendingReason, ec);
                    return;
                }
            }
            if (handlers.onOpen) handlers.onOpen();
        });
        client.set_message_handler([this](websocketpp::connection_hdl, Client::message_ptr message) {
            if (handlers.onMessage)
                handlers.onMessage(message->get_payload(),
                                   message->get_opcode() == websocketpp::frame::opcode::text);
        });
        client.set_fail_handler([this](websocketpp::connection_hdl hdl) {
            ReportRefusedCertificate(hdl);
            if (handlers.onFail) handlers.onFail();
        });
        client.set_close_handler([this](websocketpp::connection_hdl) {
            if (handlers.onClose) handlers.onClose();
        });
    }

    // The certificate must name the host of the URL (websocketpp sends the name as SNI but does
    // not check the certificate against it).
    static void RequireHostName(Client::connection_ptr con) {
        const std::string host = con->get_host();
        X509_VERIFY_PARAM* param = SSL_get0_param(con->get_socket().native_handle());
        if (IsIpAddress(host)) {
            X509_VERIFY_PARAM_set1_ip_asc(param, host.c_str());
        } else {
            X509_VERIFY_PARAM_set_hostflags(param, X509_CHECK_FLAG_NO_PARTIAL_WILDCARDS);
            X509_VERIFY_PARAM_set1_host(param, host.c_str(), host.size());
        }
    }

    websocketpp::lib::shared_ptr<TlsContext> OnTlsInit(websocketpp::connection_hdl hdl) {
        {
            std::lock_guard guard(lock);
            connection = hdl;
            hasConnection = true;
        }
        if (handlers.onTlsInit) handlers.onTlsInit();
        auto context = websocketpp::lib::make_shared<TlsContext>(TlsContext::tls_client);
        context->set_options(TlsContext::default_workarounds | TlsContext::no_compression);
        SSL_CTX_set_min_proto_version(context->native_handle(), TLS1_2_VERSION);
        SSL_CTX_set_max_proto_version(context->native_handle(), TLS1_3_VERSION);
        context->set_verify_mode(websocketpp::lib::asio::ssl::verify_peer);
        websocketpp::lib::asio::error_code ec;
        std::error_code folderCheck;
        if (options.caBundleFile.empty())
            context->set_default_verify_paths(ec);
        else if (std::filesystem::is_directory(options.caBundleFile, folderCheck))
            context->add_verify_path(options.caBundleFile, ec);
        else
            context->load_verify_file(options.caBundleFile, ec);
        return context;
    }

    // A handshake that failed on the server's certificate is told with its host and reason.
    void ReportRefusedCertificate(websocketpp::connection_hdl hdl) {
        if (!handlers.onCertificateRefused) return;
        websocketpp::lib::error_code ec;
        Client::connection_ptr con = client.get_con_from_hdl(hdl, ec);
        if (ec || !con) return;
        const long verify = SSL_get_verify_result(con->get_socket().native_handle());
        if (verify == X509_V_OK) return;
        handlers.onCertificateRefused(CertificateRefusalLine(
            con->get_host(), CertificateRefusalReason(verify, false), X509_verify_cert_error_string(verify)));
    }

    bool Connection(Client::connection_ptr& out) const {
        websocketpp::connection_hdl hdl;
        {
            std::lock_guard guard(lock);
            if (!hasConnection) return false;
            hdl = connection;
        }
        websocketpp::lib::error_code ec;
        out = const_cast<Client&>(client).get_con_from_hdl(hdl, ec);
        return !ec && out;
    }
};

WsClientEndpoint::WsClientEndpoint(Handlers handlers, Options options)
    : impl_(std::make_unique<Impl>(std::move(handlers), std::move(options))) {}

WsClientEndpoint::~WsClientEndpoint() = default;

bool WsClientEndpoint::ConnectAndRun(const std::string& url, std::string* error) {
    websocketpp::lib::error_code ec;
    Client::connection_ptr con = impl_->client.get_connection(url, ec);
    if (ec) {
        impl_->client.get_alog().write(websocketpp::log::alevel::app, ec.message());
        if (error) *error = ec.message();
        return false;
    }
    Impl::RequireHostName(con);
    impl_->client.connect(con);
    impl_->client.run();
    impl_->client.get_io_service().restart();
    std::lock_guard guard(impl_->lock);
    impl_->hasConnection = false;
    impl_->closePending = false;
    impl_->connection.reset();
    return true;
}

bool WsClientEndpoint::SendText(const std::string& text) {
    Client::connection_ptr con;
    if (!impl_->Connection(con)) return false;
    return !con->send(text, websocketpp::frame::opcode::text);
}

void WsClientEndpoint::Close(std::uint16_t code, const std::string& reason) {
    Client::connection_ptr con;
    if (!impl_->Connection(con)) return;
    // Held across the close, so that the open handler either sees the pending close or the
    // connection was already open and this close took effect.
    std::lock_guard guard(impl_->lock);
    websocketpp::lib::error_code ec;
    con->close(code, reason, ec);
    if (ec && con->get_state() == websocketpp::session::state::connecting) {
        impl_->closePending = true;
        impl_->pendingCode = code;
        impl_->pendingReason = reason;
    }
}

bool WsClientEndpoint::HasConnection() const {
    std::lock_guard guard(impl_->lock);
    return impl_->hasConnection;
}

}  // namespace jov::net
