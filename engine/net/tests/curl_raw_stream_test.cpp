// A request in raw mode carrying a line protocol (as the local IQFeed client's ports do): no
// default headers, HTTP/0.9 answers allowed, every chunk handed to OnComplete, consumed lines
// dropped from the front of the response.

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "engine/net/curl_multi_list.h"
#include "engine/net/curl_single.h"
#include "engine/net/tests/net_test_env.h"
#include "tests/support/peers/fake_tcp_line_server.h"

namespace {

class LineStream : public CjovCurlSingle {
  public:
    std::vector<std::string> lines;
    void OnComplete() override {
        CjovCurlSingle::OnComplete();
        std::string_view bytes = ResponseView();
        size_t consumed = 0;
        for (size_t end; (end = bytes.find("\r\n", consumed)) != std::string_view::npos; consumed = end + 2)
            lines.emplace_back(bytes.substr(consumed, end - consumed));
        // A partial line stays for the next chunk.
        DiscardResponseBytes(static_cast<int>(consumed));
    }
};

TEST(CurlRawStream, LinesArriveChunkByChunkAndPartialLinesWait) {
    jov::net::test::UseTestNetSettings();
    jov::test::FakeTcpLineServer server;
    server.SetGreeting({"S,SERVER CONNECTED", "S,KEY,12345"});
    CCurlMultiList list;
    auto* stream = new LineStream;
    stream->m_pMultiList = &list;
    stream->m_nPort = server.Port();
    ASSERT_TRUE(stream->Open(L"Level1", L"http://127.0.0.1", true, false));
    curl_easy_setopt(stream->EasyHandle(), CURLOPT_HTTP09_ALLOWED, 1L);
    ASSERT_TRUE(stream->Perform(L"/", L"", false));

    auto pumpUntil = [&](auto done) {
        auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!done() && std::chrono::steady_clock::now() < end) list.Pump();
        return done();
    };
    ASSERT_TRUE(pumpUntil([&] { return stream->lines.size() >= 2; }));
    // Raw mode sent no header of libcurl's own.
    ASSERT_TRUE(server.WaitForLines(2, std::chrono::seconds(5)));
    const auto received = server.ReceivedLines();
    EXPECT_EQ(received[0], "GET / HTTP/1.1");
    EXPECT_EQ(received[1], "");

    server.BroadcastRaw("Q,MSFT,420.1");
    ASSERT_TRUE(pumpUntil([&] { return stream->ResponseLength() > 0; }));
    EXPECT_EQ(stream->lines.size(), 2u);  // the partial line waits
    server.BroadcastRaw("5,100\r\nT,20240620 10:00:01\r\n");
    ASSERT_TRUE(pumpUntil([&] { return stream->lines.size() >= 4; }));
    EXPECT_EQ(stream->lines[2], "Q,MSFT,420.15,100");
    EXPECT_EQ(stream->lines[3], "T,20240620 10:00:01");
    EXPECT_EQ(stream->ResponseLength(), 0);
    EXPECT_EQ(stream->m_nState, CjovCurlSingle::kStateComplete);
    // The list deletes the request.
}

}  // namespace
