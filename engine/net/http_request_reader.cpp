#include "engine/net/http_request_reader.h"

namespace http::server {
namespace {

bool is_char(int c) { return c >= 0 && c <= 127; }
bool is_ctl(int c) { return (c >= 0 && c <= 31) || c == 127; }
bool is_digit(int c) { return c >= '0' && c <= '9'; }

bool is_special(int c) {
    switch (c) {
        case '(':
        case ')':
        case '<':
        case '>':
        case '@':
        case ',':
        case ';':
        case ':':
        case '\\':
        case '"':
        case '/':
        case '[':
        case ']':
        case '?':
        case '=':
        case '{':
        case '}':
        case ' ':
        case '\t':
            return true;
        default:
            return false;
    }
}

// A token byte: 33 to 126 and not special.
bool is_token(int c) { return is_char(c) && !is_ctl(c) && !is_special(c); }

// Adds a digit to a version number; false for a number past three digits (versions are single
// digits, and no run of digits may overflow the count).
bool add_version_digit(int& version, int digit) {
    if (!is_digit(digit) || version > 99) return false;
    version = version * 10 + digit - '0';
    return true;
}

}  // namespace

request_reader::result_type request_reader::feed(request_record& req, char byte) {
    if (++bytes_fed_ > max_request_bytes) return bad;
    const int input = static_cast<unsigned char>(byte);
    switch (state_) {
        case method_start:
            if (!is_token(input)) return bad;
            state_ = method;
            req.method.push_back(byte);
            return more_needed;
        case method:
            if (input == ' ') {
                state_ = uri;
                return more_needed;
            }
            if (!is_token(input)) return bad;
            req.method.push_back(byte);
            return more_needed;
        case uri:
            if (input == ' ') {
                state_ = version_h;
                return more_needed;
            }
            if (is_ctl(input)) return bad;
            req.uri.push_back(byte);
            return more_needed;
        case version_h:
            if (input != 'H') return bad;
            state_ = version_t_1;
            return more_needed;
        case version_t_1:
            if (input != 'T') return bad;
            state_ = version_t_2;
            return more_needed;
        case version_t_2:
            if (input != 'T') return bad;
            state_ = version_p;
            return more_needed;
        case version_p:
            if (input != 'P') return bad;
            state_ = version_slash;
            return more_needed;
        case version_slash:
            if (input != '/') return bad;
            req.major_version = 0;
            req.minor_version = 0;
            state_ = version_major_start;
            return more_needed;
        case version_major_start:
            if (!add_version_digit(req.major_version, input)) return bad;
            state_ = version_major;
            return more_needed;
        case version_major:
            if (input == '.') {
                state_ = version_minor_start;
                return more_needed;
            }
            if (!add_version_digit(req.major_version, input)) return bad;
            return more_needed;
        case version_minor_start:
            if (!add_version_digit(req.minor_version, input)) return bad;
            state_ = version_minor;
            return more_needed;
        case version_minor:
            if (input == '\r') {
                state_ = expecting_newline_1;
                return more_needed;
            }
            if (!add_version_digit(req.minor_version, input)) return bad;
            return more_needed;
        case expecting_newline_1:
            if (input != '\n') return bad;
            state_ = header_line_start;
            return more_needed;
        case header_line_start:
            if (input == '\r') {
                state_ = expecting_newline_3;
                return more_needed;
            }
            if (!req.headers.empty() && (input == ' ' || input == '\t')) {
                state_ = header_lws;
                return more_needed;
            }
            if (!is_token(input)) return bad;
            req.headers.push_back(header_pair());
            req.headers.back().name.push_back(byte);
            state_ = header_name;
            return more_needed;
        case header_lws:
            if (input == '\r') {
                state_ = expecting_newline_2;
                return more_needed;
            }
            if (input == ' ' || input == '\t') return more_needed;
            if (is_ctl(input)) return bad;
            state_ = header_value;
            req.headers.back().value.push_back(byte);
            return more_needed;
        case header_name:
            if (input == ':') {
                state_ = space_before_header_value;
                return more_needed;
            }
            if (!is_token(input)) return bad;
            req.headers.back().name.push_back(byte);
            return more_needed;
        case space_before_header_value:
            if (input != ' ') return bad;
            state_ = header_value;
            return more_needed;
        case header_value:
            if (input == '\r') {
                state_ = expecting_newline_2;
                return more_needed;
            }
            if (is_ctl(input)) return bad;
            req.headers.back().value.push_back(byte);
            return more_needed;
        case expecting_newline_2:
            if (input != '\n') return bad;
            state_ = header_line_start;
            return more_needed;
        case expecting_newline_3:
            return input == '\n' ? complete : bad;
    }
    return bad;
}

}  // namespace http::server
