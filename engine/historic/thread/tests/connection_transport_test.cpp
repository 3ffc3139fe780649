// How a historical connection reaches its server: the raw request over a TCP connection of its
// own (against a fake HTTP server on 127.0.0.1) and page downloads through the engine's proxy
// settings (against a fake proxy on 127.0.0.1).

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "engine/historic/thread/data_connection.h"
#include "engine/historic/thread/msg_thread_base.h"
#include "engine/net/raw_tcp_socket.h"
#include "engine/settings/global_options.h"
#include "engine/settings/proxy_settings.h"
#include "tests/support/peers/closed_port.h"
#include "tests/support/peers/fake_http_server.h"

namespace {

using namespace std::chrono_literals;
using jov::test::FakeHttpServer;
using jov::test::HttpAnswer;
using jov::test::HttpRequestSeen;

class ConnectionTransportTest : public ::testing::Test {
  protected:
    ConnectionTransportTest() {
        connection_.host = L"127.0.0.1";
        connection_.port = server_.Port();
    }

    // The answer for the path, after which the server closes the connection as raw requests expect.
    void ServeAndClose(const std::string& path, HttpAnswer answer) {
        answer.closeAfterAnswer = true;
        server_.Route(path, std::move(answer));
    }

    // A request in a raw buffer, as a subclass writes it.
    static CDataConnection::RawBuffer RawRequest(const std::string& text) {
        CDataConnection::RawBuffer buffer{};
        std::memcpy(buffer.data(), text.data(), text.size());
        return buffer;
    }

    FakeHttpServer server_;
    CMsgThreadBase owner_;  // never started: only its stop flag is read
    CDataConnection connection_{&owner_};
};

TEST_F(ConnectionTransportTest, ARawRequestReadsTheWholeReplyIntoTheBuffer) {
    ServeAndClose("/quotes.csv", HttpAnswer::Text(200, "Date,Close\n2024-03-01,188.2\n"));
    auto buffer = RawRequest("GET /quotes.csv?s=IBM HTTP/1.0\r\nHost: 127.0.0.1\r\n\r\n");
    ASSERT_TRUE(connection_.SendRawRequest(buffer));
    const std::string reply(buffer.data());
    EXPECT_EQ(reply.rfind("HTTP/1.1 200", 0), 0u) << reply;
    EXPECT_NE(reply.find("2024-03-01,188.2"), std::string::npos) << reply;
    ASSERT_EQ(server_.RequestCount(), 1u);
    EXPECT_EQ(server_.Requests().front().target, "/quotes.csv?s=IBM");
}

TEST_F(ConnectionTransportTest, ARawReplyOtherThanTwoHundredIsAFailureWithTheReplyKept) {
    ServeAndClose("/missing", HttpAnswer::Text(404, "no such page"));
    auto buffer = RawRequest("GET /missing HTTP/1.0\r\n\r\n");
    EXPECT_FALSE(connection_.SendRawRequest(buffer));
    EXPECT_NE(std::string(buffer.data()).find("no such page"), std::string::npos);
}

TEST_F(ConnectionTransportTest, ALongRawReplyIsCutOneByteShortOfTheBufferAndTerminated) {
    ServeAndClose("/long", HttpAnswer::Text(200, std::string(30000, 'x')));
    auto buffer = RawRequest("GET /long HTTP/1.0\r\n\r\n");
    EXPECT_TRUE(connection_.SendRawRequest(buffer));
    EXPECT_EQ(std::strlen(buffer.data()), CDataConnection::kRawBufferSize - 1);
}

TEST_F(ConnectionTransportTest, ARawRequestFailsWithoutServerSilenceOrAStop) {
    {
        SCOPED_TRACE("refused connection");
        jov::test::ClosedPort closed;
        connection_.port = closed.Port();
        auto buffer = RawRequest("GET / HTTP/1.0\r\n\r\n");
        EXPECT_FALSE(connection_.SendRawRequest(buffer));
        EXPECT_EQ(connection_.ConnectTcp(), nullptr);
        connection_.port = server_.Port();
    }
    {
        SCOPED_TRACE("unknown host");
        connection_.host = L"no-such-host.invalid";
        EXPECT_EQ(connection_.ConnectTcp(), nullptr);
        connection_.host = L"127.0.0.1";
    }
    {
        SCOPED_TRACE("silent server");
        HttpAnswer late = HttpAnswer::Text(200, "late");
        late.delay = 2s;
        server_.Route("/silent", late);
        connection_.rawReplyWait = 200ms;
        auto buffer = RawRequest("GET /silent HTTP/1.0\r\n\r\n");
        EXPECT_FALSE(connection_.SendRawRequest(buffer));
        connection_.rawReplyWait = 25s;
    }
    {
        SCOPED_TRACE("stop between pieces");
        HttpAnswer pieces;
        pieces.parts = {"first piece,", "second piece"};
        pieces.partPause = 300ms;
        ServeAndClose("/pieces", pieces);
        owner_.RequestStop();  // the first request only raises the stop flag
        auto buffer = RawRequest("GET /pieces HTTP/1.0\r\n\r\n");
        EXPECT_FALSE(connection_.SendRawRequest(buffer));
    }
}

class ProxyDownloadTest : public ::testing::Test {
  protected:
    ProxyDownloadTest() {
        options_.Initialize();
        SetGlobalOptions(&options_);
        connection_.host = L"history.example.invalid";
        // The fake proxy answers every request it is handed with the address it was asked for.
        proxy_.SetFallback([](const HttpRequestSeen& request) {
            if (request.Header("Proxy-Authorization").empty() &&
                request.target.find("/secure") != std::string::npos)
                return HttpAnswer::Text(407, "", {{"Proxy-Authenticate", "Basic realm=\"proxy\""}});
            return HttpAnswer::Text(200, "via proxy " + request.target);
        });
    }
    ~ProxyDownloadTest() override { SetGlobalOptions(nullptr); }

    void UseProxy(bool withCredentials) {
        namespace ids = jov::options::ids;
        options_.SetLongOption(ids::kProxyUse, 1);
        options_.SetStringOption(ids::kProxyAddress, L"127.0.0.1");
        options_.SetStringOption(ids::kProxyPort, CString(std::to_string(proxy_.Port()).c_str()));
        options_.SetStringOption(ids::kProxyId, L"trader");
        options_.SetStringOption(ids::kProxyPassword, L"s3cret");
        options_.SetLongOption(ids::kProxyUseSecure, withCredentials ? 1 : 0);
    }

    CGlobalOptions options_;
    FakeHttpServer proxy_;
    CMsgThreadBase owner_;
    CDataConnection connection_{&owner_};
};

TEST_F(ProxyDownloadTest, WithTheProxyOnEveryPageGoesThroughIt) {
    UseProxy(false);
    CString page;
    int error = -1;
    ASSERT_TRUE(connection_.DownloadPage(L"/table.csv?s=IBM", page, error));
    EXPECT_EQ(error, 0);
    EXPECT_EQ(page, CString(L"via proxy http://history.example.invalid/table.csv?s=IBM"));
    ASSERT_EQ(proxy_.RequestCount(), 1u);
    EXPECT_EQ(proxy_.Requests().front().Header("Cache-Control"), "no-cache");
}

TEST_F(ProxyDownloadTest, ProxyCredentialsGoOnlyWhenTheUserAskedForThem) {
    const std::string basic = "Basic dHJhZGVyOnMzY3JldA==";  // base64 of "trader:s3cret"
    for (const bool withCredentials : {false, true}) {
        SCOPED_TRACE(withCredentials);
        UseProxy(withCredentials);
        CString page;
        int error = 0;
        const std::size_t before = proxy_.RequestCount();
        connection_.DownloadPage(L"/secure/table.csv", page, error);
        const auto seen = proxy_.Requests();
        ASSERT_GT(seen.size(), before);
        EXPECT_EQ(seen.back().Header("Proxy-Authorization"), withCredentials ? basic : "");
        EXPECT_EQ(page.Find(L"via proxy") >= 0, withCredentials) << page.ToUtf8();
    }
}

TEST_F(ProxyDownloadTest, WithTheProxyOffTheServerIsAskedDirectly) {
    FakeHttpServer origin;
    origin.Route("/table.csv", HttpAnswer::Text(200, "direct"));
    connection_.host = CString(("127.0.0.1:" + std::to_string(origin.Port())).c_str());
    CString page;
    int error = 0;
    ASSERT_TRUE(connection_.DownloadPage(L"/table.csv", page, error));
    EXPECT_EQ(page, CString(L"direct"));
    EXPECT_EQ(proxy_.RequestCount(), 0u);
}

}  // namespace
