#include <gtest/gtest.h>

#include <atomic>
#include <boost/asio/connect.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/read.hpp>
#include <boost/asio/write.hpp>
#include <chrono>
#include <mutex>
#include <thread>

#include "engine/net/curl_single.h"
#include "engine/net/listener_port.h"
#include "engine/net/local_http_server.h"
#include "engine/net/port_listener_thread.h"
#include "engine/net/tests/net_test_env.h"
#include "platform/win/sync_object.h"
#include "tests/support/peers/closed_port.h"
#include "tests/support/peers/fake_http_server.h"

namespace asio = boost::asio;
using asio::ip::tcp;

namespace {

// Sends the bytes to 127.0.0.1:port and returns everything read until the server closes (at
// most `limit` of waiting).
std::string Exchange(int port, const std::string& bytes,
                     std::chrono::milliseconds limit = std::chrono::seconds(5)) {
    asio::io_context io;
    tcp::socket socket(io);
    std::string received;
    std::array<char, 4096> buffer;
    std::function<void()> readMore = [&] {
        socket.async_read_some(asio::buffer(buffer), [&](const boost::system::error_code& ec, size_t n) {
            received.append(buffer.data(), n);
            if (!ec) readMore();
        });
    };
    socket.async_connect({asio::ip::make_address("127.0.0.1"), static_cast<unsigned short>(port)},
                         [&](const boost::system::error_code& ec) {
                             if (ec) return;
                             if (!bytes.empty()) asio::write(socket, asio::buffer(bytes));
                             readMore();
                         });
    io.run_for(limit);
    return received;
}

// Runs a server in a thread of its own until the test ends.
struct RunningServer {
    std::unique_ptr<CLocalHttpServer> server;
    std::thread thread;
    explicit RunningServer(std::chrono::milliseconds timeLimit = http::server::listener::default_time_limit)
        : server(std::make_unique<CLocalHttpServer>(jov::test::UnusedLocalPort(), timeLimit)),
          thread([this] { server->Run(); }) {}
    ~RunningServer() {
        server->Stop();
        thread.join();
    }
    std::string Get(const std::string& target) {
        return Exchange(server->Port(), "GET " + target + " HTTP/1.1\r\nHost: localhost\r\n\r\n");
    }
};

class LocalListenerTest : public jov::net::test::NetTest {};

const std::string kHtmlUtf8 = "Content-Type: text/html;charset=UTF-8\r\n";

TEST_F(LocalListenerTest, CodeRedirectIsCapturedAndConfirmed) {
    RunningServer running;
    EXPECT_EQ(running.Get("/?code=AB12"),
              "HTTP/1.0 200 OK\r\nContent-Length: 21\r\n" + kHtmlUtf8 + "\r\nConfirmation received");
    EXPECT_TRUE(running.server->Received(CLocalHttpServer::kAuthorizationCode));
    EXPECT_EQ(running.server->CapturedText(CLocalHttpServer::kAuthorizationCode), CString(L"AB12"));
    EXPECT_FALSE(running.server->Received(CLocalHttpServer::kSchwabCode));
}

TEST_F(LocalListenerTest, RedirectFormsAreFiledByKind) {
    struct Case {
        std::string target;
        CLocalHttpServer::Capture kind;
        const wchar_t* text;
    };
    const Case cases[] = {
        {"/?code=AB12&session=XY", CLocalHttpServer::kSchwabCode, L"AB12&session=XY"},
        {"/?code=C9&session=S&state=TradierJOV123", CLocalHttpServer::kTradierCode,
         L"C9&session=S&state=TradierJOV123"},
        {"/?oauth_token=T1&oauth_verifier=V1", CLocalHttpServer::kETradeToken, L"T1&oauth_verifier=V1"},
        {"/?oauth_token=T1", CLocalHttpServer::kAuthorizationCode, L"T1"},
        {"/?code=&session=x", CLocalHttpServer::kAuthorizationCode, L"&session=x"},
        {"/?code=test=jov", CLocalHttpServer::kAuthorizationCode, L"test=jov"},
    };
    for (const Case& c : cases) {
        RunningServer running;
        EXPECT_NE(running.Get(c.target).find("Confirmation received"), std::string::npos) << c.target;
        EXPECT_TRUE(running.server->Received(c.kind)) << c.target;
        EXPECT_EQ(running.server->CapturedText(c.kind), CString(c.text)) << c.target;
    }
    // A second redirect of a kind replaces the first.
    RunningServer running;
    running.Get("/?code=FIRST");
    running.Get("/?code=SECOND");
    EXPECT_EQ(running.server->CapturedText(CLocalHttpServer::kAuthorizationCode), CString(L"SECOND"));
}

TEST_F(LocalListenerTest, ProbeOtherTargetsAndMalformedRequests) {
    RunningServer running;
    EXPECT_EQ(running.Get("/?test=jov"),
              "HTTP/1.0 200 OK\r\nContent-Length: 6\r\n" + kHtmlUtf8 + "\r\nJOV=OK");
    for (int i = 0; i < CLocalHttpServer::kCaptureCount; ++i)
        EXPECT_FALSE(running.server->Received(static_cast<CLocalHttpServer::Capture>(i)));

    const std::string notImplemented = http::server::response::stock_content(501);
    EXPECT_EQ(running.Get("/favicon.ico"),
              "HTTP/1.0 501 Not Implemented\r\nContent-Length: " + std::to_string(notImplemented.size()) +
                  "\r\n" + kHtmlUtf8 + "\r\n" + notImplemented);

    const std::string badPage = http::server::response::stock_content(400);
    EXPECT_EQ(Exchange(running.server->Port(), "GET /?code=X\r\n\r\n"),
              "HTTP/1.0 400 Bad Request\r\nContent-Length: 89\r\nContent-Type: text/html\r\n\r\n" + badPage);
    EXPECT_FALSE(running.server->Received(CLocalHttpServer::kAuthorizationCode));

    CjovCurlSingle probe;
    EXPECT_TRUE(ProbeListenerPort(probe, running.server->Port()));
}

TEST_F(LocalListenerTest, SilentConnectionIsClosedAfterTheTimeLimit) {
    RunningServer running(std::chrono::milliseconds(200));
    // Half a request, then nothing: the listener hangs up without an answer.
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(Exchange(running.server->Port(), "GET /?code=", std::chrono::seconds(5)), "");
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(4));
    // The listener still serves the next connection.
    EXPECT_NE(running.Get("/?test=jov").find("JOV=OK"), std::string::npos);
}

TEST_F(LocalListenerTest, ListensOnTheLoopbackAddressOnlyAndATakenPortFailsAtBind) {
    jov::test::FakeHttpServer other;  // holds a port on 127.0.0.1
    CString error;
    EXPECT_EQ(CLocalHttpServer::Create(other.Port(), &error), nullptr);
    EXPECT_EQ(error.Find(L"bind"), 0) << error.ToUtf8();

    RunningServer running;
    asio::io_context io;
    tcp::socket socket(io);
    boost::system::error_code ec;
    // Reachable on 127.0.0.1, and bound to no other address of this machine.
    socket.connect({asio::ip::make_address("127.0.0.1"), static_cast<unsigned short>(running.server->Port())},
                   ec);
    EXPECT_FALSE(ec);
    socket.close();
    tcp::socket other_socket(io);
    other_socket.connect(
        {asio::ip::make_address("127.0.0.2"), static_cast<unsigned short>(running.server->Port())}, ec);
    EXPECT_TRUE(ec);
}

// The listener thread, claimed by one broker, for the length of a test.
class ListenerLoop {
  public:
    ListenerLoop()
        : thread_(static_cast<CPortListenerThread*>(AfxBeginThread(
              RUNTIME_CLASS(CPortListenerThread), THREAD_PRIORITY_NORMAL, 0, CREATE_SUSPENDED))) {
        thread_->Claim(CPortListenerThread::kSourceSchwab);
        thread_->ResumeThread();
    }
    ~ListenerLoop() {
        thread_->ReleaseSource(CPortListenerThread::kAllSources);
        EXPECT_EQ(WaitForSingleObject(*thread_, 10000), WAIT_OBJECT_0);
        delete thread_;
    }
    void StopServer() { thread_->StopServer(); }
    CPortListenerThread* Thread() { return thread_; }

  private:
    CPortListenerThread* thread_;
};

class PortSearchTest : public LocalListenerTest {
  protected:
    void TearDown() override { jov::net::SetListenerPortSequence(jov::net::DefaultListenerPorts()); }
};

TEST_F(PortSearchTest, FallsThroughPortsThatAnotherProgramHolds) {
    jov::test::FakeHttpServer otherProgram;  // answers, but not the probe
    jov::test::ClosedPort bound;             // bound, not listening
    const int free = jov::test::UnusedLocalPort();
    jov::net::SetListenerPortSequence({otherProgram.Port(), bound.Port(), free, 1, 2});
    ListenerLoop listener;
    // The listener restarts on each next port; on a loaded machine it may take longer than the
    // default second to listen again, and the search would then pass over the free port.
    const std::chrono::seconds settle(4);
    EXPECT_TRUE(FindFreeListenerPort([&] { listener.StopServer(); }, settle));
    EXPECT_EQ(jov::net::ListenerPort(), free);
    EXPECT_GE(otherProgram.RequestCount(), 1u);
    // Found again at once.
    EXPECT_TRUE(FindFreeListenerPort([&] { listener.StopServer(); }, settle));
    EXPECT_EQ(jov::net::ListenerPort(), free);
}

TEST_F(PortSearchTest, AllPortsTakenEndsAtMinusOne) {
    jov::test::ClosedPort p1, p2, p3, p4, p5;
    jov::net::SetListenerPortSequence({p1.Port(), p2.Port(), p3.Port(), p4.Port(), p5.Port()});
    ListenerLoop listener;
    auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(FindFreeListenerPort([&] { listener.StopServer(); }));
    // Five probes about a second apart.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(3900));
    EXPECT_EQ(jov::net::ListenerPort(), -1);
    EXPECT_TRUE(GetListenerRedirectUrl().IsEmpty());
    start = std::chrono::steady_clock::now();
    EXPECT_FALSE(FindFreeListenerPort());
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(500));
}

TEST(ListenerPortsSettingTest, GivesThePortsInOrderOrNoneForAnythingElse) {
    const struct {
        const wchar_t* text;
        std::vector<std::int32_t> ports;
    } cases[] = {
        {L"8601,8418,8503,12301,22006", {8601, 8418, 8503, 12301, 22006}},
        {L" 40001, 40002  40003 ,", {40001, 40002, 40003}},
        {L"65535", {65535}},
        {L"", {}},
        {L" , ", {}},
        {L"8601,x", {}},
        {L"8601,-5", {}},
        {L"0", {}},
        {L"65536", {}},
        {L"123456", {}},
        {L"8601;8418", {}},
        {L"8601,8601", {}},
    };
    for (const auto& each : cases)
        EXPECT_EQ(jov::net::ParseListenerPorts(each.text), each.ports) << CString(each.text).ToUtf8();
}

TEST_F(PortSearchTest, RedirectPageFollowsThePort) {
    jov::net::ListenerRedirectPages pages;
    pages.pages[0] = L"https://maker.test/r/a.html";
    pages.pages[1] = L"https://maker.test/r/b.html";
    pages.pages[2] = L"https://maker.test/r/c.html";
    pages.pages[3] = L"https://maker.test/r/d.html";
    jov::net::SetListenerRedirectPages(pages);
    jov::net::SetListenerPortSequence(jov::net::DefaultListenerPorts());
    EXPECT_EQ(jov::net::ListenerPort(), 8601);
    EXPECT_EQ(GetListenerRedirectUrl(), CString(L"https%3A%2F%2Fmaker.test%2Fr%2Fa.html"));
    // 8418 shares the first page; 8503, 12301 and 22006 have one each.
    for (const wchar_t* page : {L"a", L"a", L"b", L"c", L"d"}) {
        EXPECT_EQ(GetListenerRedirectUrl(), CString(L"https%3A%2F%2Fmaker.test%2Fr%2F") + page + L".html");
        jov::net::MoveListenerPortOn();
    }
    EXPECT_EQ(jov::net::ListenerPort(), -1);
    EXPECT_TRUE(GetListenerRedirectUrl().IsEmpty());
    jov::net::SetListenerRedirectPages({});
}

}  // namespace

namespace {

TEST_F(PortSearchTest, ListenerThreadServesCapturesAndEndsWithItsLastClaim) {
    const int port = jov::test::UnusedLocalPort();
    jov::net::SetListenerPortSequence({port});
    auto* thread = static_cast<CPortListenerThread*>(
        AfxBeginThread(RUNTIME_CLASS(CPortListenerThread), THREAD_PRIORITY_NORMAL, 0, CREATE_SUSPENDED));
    ASSERT_NE(thread, nullptr);
    thread->Claim(CPortListenerThread::kSourceSchwab);
    thread->Claim(CPortListenerThread::kSourceETrade);
    thread->ResumeThread();
    // The sign-in windows give the new thread its first tick before they search.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!thread->WithServer([](const CLocalHttpServer* server) { return server != nullptr; }) &&
           std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_TRUE(FindFreeListenerPort([&] { thread->StopServer(); }));
    EXPECT_EQ(jov::net::ListenerPort(), port);

    EXPECT_NE(Exchange(port, "GET /?code=Q1&session=S9 HTTP/1.1\r\n\r\n").find("Confirmation received"),
              std::string::npos);
    EXPECT_EQ(thread->WithServer([](const CLocalHttpServer* server) {
        return server && server->Received(CLocalHttpServer::kSchwabCode)
                   ? server->CapturedText(CLocalHttpServer::kSchwabCode)
                   : CString();
    }),
              CString(L"Q1&session=S9"));

    // Another id drops no claim; the thread stays while E*Trade claims it.
    EXPECT_FALSE(thread->ReleaseSource(99));
    EXPECT_FALSE(thread->ReleaseSource(CPortListenerThread::kSourceSchwab));
    EXPECT_EQ(WaitForSingleObject(*thread, 200), WAIT_TIMEOUT);
    // The last claim: the blocked pass's listener stops and the queued pass ends the thread.
    EXPECT_TRUE(thread->ReleaseSource(CPortListenerThread::kSourceETrade));
    ASSERT_EQ(WaitForSingleObject(*thread, 10000), WAIT_OBJECT_0);
    DWORD code = STILL_ACTIVE;
    EXPECT_TRUE(GetExitCodeThread(*thread, &code));
    EXPECT_NE(code, STILL_ACTIVE);
    delete thread;
}

}  // namespace
