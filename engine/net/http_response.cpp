#include "engine/net/http_response.h"

#include <map>

namespace http::server {
namespace {

struct status_text {
    std::string line;
    std::string reason;
};

const std::map<int, status_text>& status_table() {
    static const std::map<int, status_text> table = [] {
        const std::pair<int, const char*> reasons[] = {
            {200, "OK"},
            {201, "Created"},
            {202, "Accepted"},
            {204, "No Content"},
            {300, "Multiple Choices"},
            {301, "Moved Permanently"},
            {302, "Moved Temporarily"},
            {304, "Not Modified"},
            {400, "Bad Request"},
            {401, "Unauthorized"},
            {403, "Forbidden"},
            {404, "Not Found"},
            {500, "Internal Server Error"},
            {501, "Not Implemented"},
            {502, "Bad Gateway"},
            {503, "Service Unavailable"},
        };
        std::map<int, status_text> t;
        for (const auto& [code, reason] : reasons)
            t[code] = {"HTTP/1.0 " + std::to_string(code) + " " + reason + "\r\n", reason};
        return t;
    }();
    return table;
}

const status_text& text_of(int status) {
    const auto& table = status_table();
    auto it = table.find(status);
    return it != table.end() ? it->second : table.at(500);
}

const std::string name_value_separator = ": ";
const std::string crlf = "\r\n";

}  // namespace

const std::string& response::status_line(int status) { return text_of(status).line; }

std::string response::stock_content(int status) {
    if (status_table().find(status) == status_table().end()) status = 500;
    if (status == 200) return {};
    const std::string& reason = text_of(status).reason;
    return "<html><head><title>" + reason + "</title></head><body><h1>" + std::to_string(status) + " " +
           reason + "</h1></body></html>";
}

response response::make_stock(int status) {
    response r;
    r.status = status;
    r.content = stock_content(status);
    r.headers.push_back({"Content-Length", std::to_string(r.content.size())});
    r.headers.push_back({"Content-Type", "text/html"});
    return r;
}

std::vector<boost::asio::const_buffer> response::to_wire() const {
    std::vector<boost::asio::const_buffer> buffers;
    buffers.reserve(4 * headers.size() + 3);
    buffers.push_back(boost::asio::buffer(status_line(status)));
    for (const header_pair& h : headers) {
        buffers.push_back(boost::asio::buffer(h.name));
        buffers.push_back(boost::asio::buffer(name_value_separator));
        buffers.push_back(boost::asio::buffer(h.value));
        buffers.push_back(boost::asio::buffer(crlf));
    }
    buffers.push_back(boost::asio::buffer(crlf));
    buffers.push_back(boost::asio::buffer(content));
    return buffers;
}

}  // namespace http::server
