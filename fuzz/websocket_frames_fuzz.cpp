// A provider's websocket server as the endpoint of engine/net reads it, with the protocol
// processor of the endpoint's own configuration (the TLS client's): the server's answer to the
// upgrade request, then the frames, read as the connection reads a receipt (frame by frame until
// a message is complete, then the next). The first byte says whether the input begins with the
// upgrade answer.
//
// Compiled as C++17, as the endpoint is: websocketpp 0.8 does not compile as C++20.

#include <websocketpp/config/asio_client.hpp>
#include <websocketpp/http/request.hpp>
#include <websocketpp/http/response.hpp>
#include <websocketpp/processors/hybi13.hpp>
#include <websocketpp/uri.hpp>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace {

using Config = websocketpp::config::asio_tls_client;
using Processor = websocketpp::processor::hybi13<Config>;

// Reads the upgrade answer at the front of the bytes as the endpoint does; the bytes the answer
// took, or 0 when no whole answer was there or it refuses the upgrade.
std::size_t ReadUpgradeAnswer(const Processor& processor, const std::uint8_t* data, std::size_t size) {
    websocketpp::http::parser::request request;
    const auto uri = websocketpp::lib::make_shared<websocketpp::uri>("wss://127.0.0.1:9443/ws");
    if (processor.client_handshake_request(request, uri, {})) return 0;
    websocketpp::http::parser::response response;
    std::size_t taken = 0;
    try {
        taken = response.consume(reinterpret_cast<const char*>(data), size);
    } catch (const websocketpp::http::exception&) {
        return 0;  // the endpoint fails the connection on a malformed answer
    }
    if (!response.ready() || processor.validate_server_handshake_response(request, response)) return 0;
    return taken;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const bool withUpgrade = data[0] & 1;
    std::vector<std::uint8_t> bytes(data + 1, data + size);
    Config::rng_type rng;
    Processor processor(true, false, websocketpp::lib::make_shared<Config::con_msg_manager_type>(), rng);
    std::size_t position = 0;
    if (withUpgrade) {
        position = ReadUpgradeAnswer(processor, bytes.data(), bytes.size());
        if (position == 0) return 0;
    }
    std::string payloads;
    while (position < bytes.size()) {
        websocketpp::lib::error_code error;
        const std::size_t taken = processor.consume(bytes.data() + position, bytes.size() - position, error);
        if (error) break;  // the endpoint ends the connection
        position += taken;
        if (processor.ready()) {
            const auto message = processor.get_message();
            if (message) payloads += message->get_payload();
        } else if (taken == 0) {
            break;
        }
    }
    return 0;
}
