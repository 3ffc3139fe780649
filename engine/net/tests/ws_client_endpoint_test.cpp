#include "engine/net/ws_client_endpoint.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <sstream>
#include <thread>

#include "tests/support/peers/fake_websocket_server.h"
#include "tests/support/peers/test_certificates.h"

using jov::net::WsClientEndpoint;
using jov::test::FakeWebSocketServer;

namespace {

struct Events {
    std::atomic<int> tlsInits{0}, opens{0}, fails{0}, closes{0};
    std::vector<std::pair<std::string, bool>> messages;  // client thread only
    std::vector<std::string> refusals;                   // client thread only
};

WsClientEndpoint::Handlers Record(Events& events, std::function<void()> onOpen = {}) {
    WsClientEndpoint::Handlers h;
    h.onTlsInit = [&events] { ++events.tlsInits; };
    h.onOpen = [&events, onOpen] {
        ++events.opens;
        if (onOpen) onOpen();
    };
    h.onMessage = [&events](const std::string& payload, bool isText) {
        events.messages.emplace_back(payload, isText);
    };
    h.onFail = [&events] { ++events.fails; };
    h.onCertificateRefused = [&events](const std::string& line) { events.refusals.push_back(line); };
    h.onClose = [&events] { ++events.closes; };
    return h;
}

WsClientEndpoint::Options TestOptions(std::ostream* log = nullptr) {
    return {jov::test::TestPki().caFile.string(), log};
}

TEST(WsClientEndpoint, OpensExchangesFramesAndEndsWhenTheServerCloses) {
    FakeWebSocketServer server;
    server.SetOnOpen(
        [](auto, const std::string&) { return FakeWebSocketServer::Reply::Messages({"welcome"}); });
    server.SetOnMessage([&](FakeWebSocketServer::ConnectionId id, const std::string& text) {
        if (text == "login") {
            server.SendBinary(id, std::string("\x01\x02", 2));
            server.Close(id);
            return FakeWebSocketServer::Reply::Messages({"logged in"});
        }
        return FakeWebSocketServer::Reply{};
    });
    Events events;
    WsClientEndpoint* self = nullptr;
    WsClientEndpoint endpoint(Record(events, [&] { EXPECT_TRUE(self->SendText("login")); }), TestOptions());
    self = &endpoint;
    EXPECT_FALSE(endpoint.HasConnection());
    ASSERT_TRUE(endpoint.ConnectAndRun(server.Url("/ws?api_token=T")));
    EXPECT_EQ(events.tlsInits, 1);
    EXPECT_EQ(events.opens, 1);
    EXPECT_EQ(events.closes, 1);
    EXPECT_EQ(events.fails, 0);
    ASSERT_EQ(events.messages.size(), 3u);
    EXPECT_EQ(events.messages[0], std::make_pair(std::string("welcome"), true));
    EXPECT_EQ(events.messages[1], std::make_pair(std::string("logged in"), true));
    EXPECT_EQ(events.messages[2], std::make_pair(std::string("\x01\x02", 2), false));
    EXPECT_EQ(server.Received(), std::vector<std::string>{"login"});
    EXPECT_EQ(server.Resources(), std::vector<std::string>{"/ws?api_token=T"});
    EXPECT_FALSE(endpoint.HasConnection());
    EXPECT_FALSE(endpoint.SendText("late"));

    // The same endpoint connects again.
    ASSERT_TRUE(endpoint.ConnectAndRun(server.Url("/ws")));
    EXPECT_EQ(events.opens, 2);
}

TEST(WsClientEndpoint, CloseFromAnotherThreadEndsTheConnectionWithItsCode) {
    FakeWebSocketServer server;
    Events events;
    WsClientEndpoint endpoint(Record(events), TestOptions());
    std::thread closer([&] {
        ASSERT_TRUE(server.WaitForOpened(1, std::chrono::seconds(10)));
        endpoint.Close(1000, "");
    });
    ASSERT_TRUE(endpoint.ConnectAndRun(server.Url("/")));
    closer.join();
    EXPECT_EQ(events.closes, 1);
    ASSERT_TRUE(server.WaitForOpenCount(0, std::chrono::seconds(5)));
    EXPECT_EQ(server.CloseCodesFromClients(), std::vector<std::uint16_t>{1000});
}

TEST(WsClientEndpoint, CloseAskedForWhileConnectingEndsTheConnectionWhenItOpens) {
    FakeWebSocketServer server;
    Events events;
    WsClientEndpoint* self = nullptr;
    auto handlers = Record(events);
    handlers.onTlsInit = [&] {
        ++events.tlsInits;
        self->Close(1000, "");
    };
    WsClientEndpoint endpoint(handlers, TestOptions());
    self = &endpoint;
    ASSERT_TRUE(endpoint.ConnectAndRun(server.Url("/")));
    EXPECT_EQ(events.opens, 0);  // no login is sent on a connection that is to close
    EXPECT_EQ(events.closes, 1);
    ASSERT_TRUE(server.WaitForOpenCount(0, std::chrono::seconds(5)));
    EXPECT_EQ(server.CloseCodesFromClients(), std::vector<std::uint16_t>{1000});
}

TEST(WsClientEndpoint, RefusedUpgradeAndFailedVerificationFailBeforeOpening) {
    struct Case {
        const char* name;
        bool wrongName;
        bool refuse;
        std::string caFile;
        std::string refusal;  // the status-log line, when the certificate is refused
    };
    const Case cases[] = {
        {"upgrade refused", false, true, jov::test::TestPki().caFile.string(), ""},
        {"certificate for another host", true, false, jov::test::TestPki().caFile.string(),
         "Certificate of localhost refused: host name mismatch"},
        {"untrusted issuer", false, false, jov::test::TestPki().otherCaFile.string(),
         "Certificate of localhost refused: certificate not trusted"},
    };
    for (const Case& c : cases) {
        FakeWebSocketServer server(c.wrongName);
        server.SetRefuseUpgrades(c.refuse);
        Events events;
        WsClientEndpoint endpoint(Record(events), {c.caFile, nullptr});
        ASSERT_TRUE(endpoint.ConnectAndRun(server.Url("/"))) << c.name;
        EXPECT_EQ(events.fails, 1) << c.name;
        EXPECT_EQ(events.opens, 0) << c.name;
        EXPECT_EQ(events.closes, 0) << c.name;
        EXPECT_EQ(server.OpenedCount(), 0u) << c.name;
        if (c.refusal.empty()) {
            EXPECT_TRUE(events.refusals.empty()) << c.name;
        } else {
            ASSERT_EQ(events.refusals.size(), 1u) << c.name;
            EXPECT_EQ(events.refusals[0].rfind(c.refusal, 0), 0u) << events.refusals[0];
        }
    }
}

TEST(WsClientEndpoint, ConnectsByAddressWhenTheCertificateNamesIt) {
    FakeWebSocketServer server;
    server.SetOnOpen(
        [](auto, const std::string&) { return FakeWebSocketServer::Reply::MessagesThenClose({}); });
    Events events;
    WsClientEndpoint endpoint(Record(events), TestOptions());
    ASSERT_TRUE(endpoint.ConnectAndRun("wss://127.0.0.1:" + std::to_string(server.Port()) + "/"));
    EXPECT_EQ(events.opens, 1);
}

// With the CA-bundle setting empty, the authorities of SSL_CERT_FILE are trusted (else only the
// system's, which do not know the test CA).
TEST(WsClientEndpoint, AnEmptySettingTrustsSslCertFile) {
    const char* saved = std::getenv("SSL_CERT_FILE");
    const std::string previous = saved ? saved : "";
    for (bool withVariable : {false, true}) {
        if (withVariable)
            setenv("SSL_CERT_FILE", jov::test::TestPki().caFile.c_str(), 1);
        else
            unsetenv("SSL_CERT_FILE");
        FakeWebSocketServer server;
        server.SetOnOpen(
            [](auto, const std::string&) { return FakeWebSocketServer::Reply::MessagesThenClose({}); });
        Events events;
        WsClientEndpoint endpoint(Record(events), {std::string(), nullptr});
        ASSERT_TRUE(endpoint.ConnectAndRun(server.Url("/")));
        EXPECT_EQ(events.opens, withVariable ? 1 : 0) << withVariable;
        EXPECT_EQ(events.refusals.size(), withVariable ? 0u : 1u) << withVariable;
    }
    if (saved)
        setenv("SSL_CERT_FILE", previous.c_str(), 1);
    else
        unsetenv("SSL_CERT_FILE");
}

TEST(WsClientEndpoint, RefusedUrlAndLogsWithoutTokens) {
    std::ostringstream log;
    Events events;
    WsClientEndpoint endpoint(Record(events), TestOptions(&log));
    std::string error;
    EXPECT_FALSE(endpoint.ConnectAndRun("not a url", &error));
    EXPECT_FALSE(error.empty());
    EXPECT_NE(log.str().find(error), std::string::npos);

    FakeWebSocketServer server;
    server.SetOnOpen([](auto, const std::string&) {
        return FakeWebSocketServer::Reply::MessagesThenClose({"{\"apiKey\":\"K3Y\"}"});
    });
    ASSERT_TRUE(endpoint.ConnectAndRun(server.Url("/ws/us?api_token=SECRET42")));
    EXPECT_EQ(events.opens, 1);
    EXPECT_FALSE(log.str().empty());
    EXPECT_EQ(log.str().find("SECRET42"), std::string::npos) << log.str();
    EXPECT_EQ(log.str().find("K3Y"), std::string::npos) << log.str();
}

TEST(HideUrlQueries, HidesEveryQuery) {
    EXPECT_EQ(jov::net::HideUrlQueries("GET /ws?api_token=abc HTTP/1.1\n"), "GET /ws?<hidden> HTTP/1.1\n");
    EXPECT_EQ(jov::net::HideUrlQueries("\"wss://h/x?a=1&b=2\" 101"), "\"wss://h/x?<hidden>\" 101");
    EXPECT_EQ(jov::net::HideUrlQueries("what? nothing"), "what? nothing");
    EXPECT_EQ(jov::net::HideUrlQueries("end?"), "end?");
}

}  // namespace
