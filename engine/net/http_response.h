#pragma once
// The local listener's response: status, headers and content, its wire form (HTTP/1.0 status
// line, the headers, a blank line, the content; nothing added), and the stock pages.

#include <string>
#include <vector>

#include <boost/asio/buffer.hpp>

#include "engine/net/http_request_reader.h"

namespace http::server {

struct response {
    int status = 200;
    std::vector<header_pair> headers;
    std::string content;

    // The status, the stock page of the status (a status without a line of its own gets the
    // 500 line and page) and the headers Content-Length and Content-Type "text/html".
    static response make_stock(int status);
    // The byte ranges to send, in order; they point into this response, which must outlive
    // the write.
    std::vector<boost::asio::const_buffer> to_wire() const;

    // "HTTP/1.0 404 Not Found\r\n"; the 500 line for a status not in the table.
    static const std::string& status_line(int status);
    // "<html><head><title>Not Found</title></head><body><h1>404 Not Found</h1></body></html>".
    static std::string stock_content(int status);
};

}  // namespace http::server
