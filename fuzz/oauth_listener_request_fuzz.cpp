// A browser's request to the OAuth redirect listener as its connection reads it: the request
// head read from the bytes as they arrive (cut into two receipts), then a complete request
// answered by the listener's handler (an OAuth code, token and verifier captured, the port
// probe, anything else refused) and the reply made into its wire form. The first byte says
// where the bytes are cut.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "engine/net/http_request_reader.h"
#include "engine/net/http_response.h"
#include "engine/net/local_http_server.h"
#include "fuzz/fuzz_input.h"

namespace {

// The holder of the captured texts, on a loopback port of its own that no one connects to.
CLocalHttpServer& Holder() {
    static CLocalHttpServer* holder = CLocalHttpServer::Create(0).release();
    if (!holder) __builtin_trap();
    return *holder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    jov::fuzz::FuzzInput input(data, size);
    const std::size_t cut = static_cast<std::size_t>(input.Choose(256)) * input.View().size() / 256;
    const std::string_view bytes = input.View();
    http::server::request_reader reader;
    http::server::request_record request;
    http::server::request_reader::result_type result = http::server::request_reader::more_needed;
    for (std::string_view receipt : {bytes.substr(0, cut), bytes.substr(cut)}) {
        result = reader.read(request, receipt.begin(), receipt.end()).first;
        if (result != http::server::request_reader::more_needed) break;
    }
    if (result != http::server::request_reader::complete) return 0;
    http::server::cMyRequestHandler handler(Holder());
    http::server::response reply;
    handler.answer(request, reply);
    reply.to_wire();
    return 0;
}
