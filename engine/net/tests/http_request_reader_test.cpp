#include "engine/net/http_request_reader.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/net/http_response.h"

using namespace http::server;

namespace {

request_reader::result_type ReadAll(const std::string& bytes, request_record& record, size_t step) {
    request_reader reader;
    request_reader::result_type result = request_reader::more_needed;
    for (size_t at = 0; at < bytes.size() && result == request_reader::more_needed; at += step) {
        std::string part = bytes.substr(at, step);
        result = reader.read(record, part.begin(), part.end()).first;
    }
    return result;
}

TEST(RequestReader, SameRecordWhateverTheReadsAreCutInto) {
    const std::string bytes = "GET /?code=AB12&x=%20 HTTP/1.1\r\nHost: localhost:8601\r\n\r\nBODY IGNORED";
    for (size_t step : {bytes.size(), size_t{7}, size_t{1}}) {
        request_record record;
        EXPECT_EQ(ReadAll(bytes, record, step), request_reader::complete) << step;
        EXPECT_EQ(record.method, "GET");
        EXPECT_EQ(record.uri, "/?code=AB12&x=%20");
        EXPECT_EQ(record.major_version, 1);
        EXPECT_EQ(record.minor_version, 1);
        ASSERT_EQ(record.headers.size(), 1u);
        EXPECT_EQ(record.headers[0].name, "Host");
        EXPECT_EQ(record.headers[0].value, "localhost:8601");
    }
}

TEST(RequestReader, ReadStopsAfterTheBlankLine) {
    const std::string bytes = "GET / HTTP/1.0\r\n\r\nrest";
    request_record record;
    request_reader reader;
    auto [result, end] = reader.read(record, bytes.begin(), bytes.end());
    EXPECT_EQ(result, request_reader::complete);
    EXPECT_EQ(std::string(end, bytes.end()), "rest");
}

TEST(RequestReader, Cases) {
    struct Case {
        const char* name;
        std::string bytes;
        request_reader::result_type result;
    };
    const Case cases[] = {
        {"no version", "GET /path\r\n\r\n", request_reader::bad},
        {"lower-case version word", "GET / http/1.1\r\n\r\n", request_reader::bad},
        {"tab inside a header value", "GET / HTTP/1.1\r\nA: b\tc\r\n\r\n", request_reader::bad},
        {"continuation before any header", "GET / HTTP/1.1\r\n\tx\r\n\r\n", request_reader::bad},
        {"special byte in a method", "G(T / HTTP/1.1\r\n\r\n", request_reader::bad},
        {"control byte in the URI", std::string("GET /a\x01 HTTP/1.1\r\n\r\n"), request_reader::bad},
        {"missing space before a value", "GET / HTTP/1.1\r\nA:b\r\n\r\n", request_reader::bad},
        {"bytes of 128 and more in the URI", "GET /\xc3\xa9 HTTP/1.1\r\n\r\n", request_reader::complete},
        {"version of four digits", "GET / HTTP/1.1111\r\n\r\n", request_reader::bad},
        {"version of many digits", "GET / HTTP/11111111111111.1\r\n\r\n", request_reader::bad},
        {"version of three digits", "GET / HTTP/100.999\r\n\r\n", request_reader::complete},
        {"unfinished", "GET / HTTP/1.1\r\nHost: x\r\n", request_reader::more_needed},
        {"head longer than the bound",
         "GET /" + std::string(request_reader::max_request_bytes, 'a') + " HTTP/1.1\r\n\r\n",
         request_reader::bad},
    };
    for (const Case& c : cases) {
        request_record record;
        EXPECT_EQ(ReadAll(c.bytes, record, c.bytes.size()), c.result) << c.name;
    }
}

TEST(RequestReader, VersionDigitsAndContinuationLines) {
    request_record record;
    ASSERT_EQ(ReadAll("GET / HTTP/10.25\r\nX-A: one\r\n\t two\r\nX-B: 2\r\n\r\n", record, 3),
              request_reader::complete);
    EXPECT_EQ(record.major_version, 10);
    EXPECT_EQ(record.minor_version, 25);
    ASSERT_EQ(record.headers.size(), 2u);
    EXPECT_EQ(record.headers[0].value, "onetwo");
    EXPECT_EQ(record.headers[1].name, "X-B");
}

std::string Wire(const response& r) {
    std::string out;
    for (const auto& b : r.to_wire()) out.append(static_cast<const char*>(b.data()), b.size());
    return out;
}

TEST(StockResponse, PagesLinesAndHeaders) {
    response notFound = response::make_stock(404);
    EXPECT_EQ(notFound.content,
              "<html><head><title>Not Found</title></head><body><h1>404 Not Found</h1></body></html>");
    EXPECT_EQ(notFound.content.size(), 85u);
    EXPECT_EQ(
        Wire(notFound),
        "HTTP/1.0 404 Not Found\r\nContent-Length: 85\r\nContent-Type: text/html\r\n\r\n" + notFound.content);

    response badRequest = response::make_stock(400);
    ASSERT_EQ(badRequest.headers.size(), 2u);
    EXPECT_EQ(badRequest.headers[0].name, "Content-Length");
    EXPECT_EQ(badRequest.headers[0].value, "89");

    response teapot = response::make_stock(418);
    EXPECT_EQ(teapot.content, response::stock_content(500));
    EXPECT_EQ(Wire(teapot).rfind("HTTP/1.0 500 Internal Server Error\r\n", 0), 0u);

    struct Line {
        int status;
        const char* line;
    };
    for (Line l :
         {Line{200, "HTTP/1.0 200 OK\r\n"}, Line{302, "HTTP/1.0 302 Moved Temporarily\r\n"},
          Line{501, "HTTP/1.0 501 Not Implemented\r\n"}, Line{503, "HTTP/1.0 503 Service Unavailable\r\n"}})
        EXPECT_EQ(response::status_line(l.status), l.line);
    EXPECT_EQ(response::make_stock(200).content, "");
}

}  // namespace
