#pragma once
// The local listener's request: what is read of one HTTP request (method, URI as received,
// version, headers) and the incremental reader that reads it byte by byte, so that a request
// split over any number of reads gives the same record. A request body is never read.

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace http::server {

struct header_pair {
    std::string name;
    std::string value;
};

struct request_record {
    std::string method;
    std::string uri;  // as received, not decoded
    int major_version = 0;
    int minor_version = 0;
    std::vector<header_pair> headers;
};

class request_reader {
  public:
    enum result_type { complete, bad, more_needed };
    // A request whose head (request line and headers) is longer than this is bad: a peer cannot
    // make the listener hold memory without end.
    static constexpr std::size_t max_request_bytes = 16384;

    result_type feed(request_record& request, char byte);

    // Feeds [begin, end) until a result other than more_needed; returns it and the position
    // after the last byte fed.
    template <typename Iterator>
    std::pair<result_type, Iterator> read(request_record& request, Iterator begin, Iterator end) {
        while (begin != end) {
            result_type result = feed(request, *begin++);
            if (result != more_needed) return {result, begin};
        }
        return {more_needed, begin};
    }

  private:
    enum state_type {
        method_start,
        method,
        uri,
        version_h,
        version_t_1,
        version_t_2,
        version_p,
        version_slash,
        version_major_start,
        version_major,
        version_minor_start,
        version_minor,
        expecting_newline_1,
        header_line_start,
        header_lws,
        header_name,
        space_before_header_value,
        header_value,
        expecting_newline_2,
        expecting_newline_3
    };

    state_type state_ = method_start;
    std::size_t bytes_fed_ = 0;
};

}  // namespace http::server
