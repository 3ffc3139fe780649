#include "engine/net/web_grab.h"

#include <gtest/gtest.h>

#include "engine/net/tests/net_test_env.h"
#include "platform/win/clock.h"
#include "platform/win/window.h"
#include "tests/support/peers/closed_port.h"
#include "tests/support/peers/fake_http_server.h"

using jov::test::FakeHttpServer;
using jov::test::HttpAnswer;

namespace {

class WebGrabTest : public jov::net::test::NetTest {};

CString Host(const FakeHttpServer& server) { return CString("127.0.0.1:" + std::to_string(server.Port())); }

TEST_F(WebGrabTest, GetsThePageWithHeaderLinesCookieAndRawHeaders) {
    FakeHttpServer server;
    server.Route("/version.txt", HttpAnswer::Text(200, "JOV 5.2\r\n", {{"X-RateLimit-Limit", "60"}}));
    CWebGrab grab;
    grab.m_bReload = true;
    grab.m_nReceiveTimeout = 30000;
    int error = -1;
    CString page;
    ASSERT_TRUE(grab.Grab(error, page, L"/version.txt", Host(server), L"session=abc", L"X-One: 1", L"", L"",
                          L"X-Four: 4", L"x-one: again", L"Accept: text/plain"));
    EXPECT_EQ(error, 0);
    EXPECT_EQ(page, CString(L"JOV 5.2\r\n"));
    EXPECT_EQ(grab.m_nStatusCode, 200u);
    EXPECT_EQ(grab.m_strResponseHeaders.Find(L"HTTP/1.1 200 OK\r\n"), 0);
    EXPECT_GE(grab.m_strResponseHeaders.Find(L"X-RateLimit-Limit: 60\r\n"), 0);
    ASSERT_NE(grab.m_pSession, nullptr);
    EXPECT_TRUE(grab.m_pSession->m_strStatus.IsEmpty());

    auto seen = server.Requests().at(0);
    EXPECT_EQ(seen.method, "GET");
    EXPECT_EQ(seen.Header("X-One"), "1");  // the later line of the same name is not added
    EXPECT_EQ(seen.Header("X-Four"), "4");
    EXPECT_EQ(seen.Header("Accept"), "text/plain");
    EXPECT_EQ(seen.Header("Cookie"), "session=abc");
    EXPECT_EQ(seen.Header("Cache-Control"), "no-cache");
    EXPECT_EQ(seen.Header("User-Agent"), "jovEng1");
}

TEST_F(WebGrabTest, OneCharacterPerByteAndACookieLineNeverOverridesAGivenOne) {
    FakeHttpServer server;
    server.Route("/bytes", HttpAnswer::Text(200, "\xc3\xa9\x01"));
    CWebGrab grab;
    int error = 0;
    CString page;
    ASSERT_TRUE(grab.Grab(error, page, L"/bytes", Host(server), L"c=1", L"Cookie: mine=2"));
    EXPECT_EQ(page, CString(std::wstring{wchar_t(0xC3), wchar_t(0xA9), wchar_t(1)}));
    EXPECT_EQ(server.Requests().at(0).Header("Cookie"), "mine=2");
}

TEST_F(WebGrabTest, ExplorerUsesTheSharedCookieStore) {
    FakeHttpServer server;
    server.Route("/login", HttpAnswer::Text(200, "in", {{"Set-Cookie", "sid=777; Path=/"}}));
    server.Route("/page", HttpAnswer::Text(200, "page"));
    int error = 0;
    CString page;
    {
        CWebGrab grab;
        ASSERT_TRUE(grab.Grab(error, page, L"/login", Host(server), L"EXPLORER"));
    }
    CWebGrab later;  // another grab, another session: the same store
    ASSERT_TRUE(later.Grab(error, page, L"/page", Host(server), L"EXPLORER"));
    ASSERT_TRUE(later.Grab(error, page, L"/page", Host(server), L""));
    auto seen = server.Requests();
    EXPECT_FALSE(seen.at(0).HasHeader("Cookie"));  // no "Cookie: EXPLORER" line
    EXPECT_EQ(seen.at(1).Header("Cookie"), "sid=777");
    EXPECT_FALSE(seen.at(2).HasHeader("Cookie"));
}

TEST_F(WebGrabTest, OriginAuthenticationAnswerIsRetriedOnceWithoutCredentials) {
    FakeHttpServer server;
    server.RouteSequence("/secret",
                         {HttpAnswer::Text(401, "first refusal"), HttpAnswer::Text(401, "second refusal")});
    CWebGrab grab;
    grab.m_bHasCredentials = true;
    grab.m_strProxyUser = L"proxyuser";
    grab.m_strProxyPassword = L"proxypass";
    int error = 0;
    CString page;
    ASSERT_TRUE(grab.Grab(error, page, L"/secret", Host(server), L""));
    EXPECT_EQ(grab.m_nStatusCode, 401u);
    EXPECT_EQ(page, CString(L"second refusal"));
    auto seen = server.Requests();
    ASSERT_EQ(seen.size(), 2u);
    for (const auto& request : seen) {
        // The proxy's password never goes to an origin server.
        EXPECT_FALSE(request.HasHeader("Authorization"));
        EXPECT_FALSE(request.HasHeader("Proxy-Authorization"));
    }
}

TEST_F(WebGrabTest, ProxyGetsItsCredentialsOnItsOwnAuthenticationAnswer) {
    FakeHttpServer proxy;
    proxy.SetFallback([](const jov::test::HttpRequestSeen& request) {
        if (!request.HasHeader("Proxy-Authorization"))
            return HttpAnswer::Text(407, "auth", {{"Proxy-Authenticate", "Basic realm=\"proxy\""}});
        return HttpAnswer::Text(200, "via proxy");
    });
    for (bool withCredentials : {true, false}) {
        CWebGrab grab;
        grab.m_bUseProxy = true;
        grab.m_strProxyHost = L"127.0.0.1";
        grab.m_nProxyPort = proxy.Port();
        grab.m_bHasCredentials = withCredentials;
        grab.m_strProxyUser = L"u";
        grab.m_strProxyPassword = L"p w";
        int error = 0;
        CString page;
        ASSERT_TRUE(grab.Grab(error, page, L"/quote?s=1", L"origin.test", L""));
        if (withCredentials) {
            EXPECT_EQ(grab.m_nStatusCode, 200u);
            EXPECT_EQ(page, CString(L"via proxy"));
        } else {
            EXPECT_EQ(grab.m_nStatusCode, 407u);
        }
    }
    auto seen = proxy.Requests();
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen[0].target, "http://origin.test/quote?s=1");
    EXPECT_EQ(seen[1].Header("Proxy-Authorization"), "Basic dTpwIHc=");  // "u:p w"
    EXPECT_FALSE(seen[3].HasHeader("Proxy-Authorization"));
}

TEST_F(WebGrabTest, FailuresBeforeTheBodySetTheErrorCode) {
    jov::test::ClosedPort closed;
    CWebGrab grab;
    int error = 0;
    CString page = L"old";
    EXPECT_FALSE(grab.Grab(error, page, L"/x", CString("127.0.0.1:" + std::to_string(closed.Port())), L""));
    EXPECT_EQ(error, CWebGrab::kErrorCannotConnect);
    EXPECT_TRUE(page.IsEmpty());
    EXPECT_FALSE(grab.m_pSession->m_strStatus.IsEmpty());
    EXPECT_EQ(grab.m_nStatusCode, 0u);

    FakeHttpServer silent;
    HttpAnswer late = HttpAnswer::Text(200, "late");
    late.delay = std::chrono::seconds(6);
    silent.Route("/slow", late);
    CWebGrab timed;
    timed.m_nReceiveTimeout = 1000;
    EXPECT_FALSE(timed.Grab(error, page, L"/slow", Host(silent), L""));
    EXPECT_EQ(error, CWebGrab::kErrorTimeout);
}

// A server that refuses is asked once per pause of its back-off: the grab right after the
// failure is not tried (the same error, no connection), the one after the pause is.
TEST_F(WebGrabTest, ARefusingServerIsNotAskedAgainBeforeThePause) {
    FakeHttpServer server;
    server.SetResetting(true);
    server.Route("/page", HttpAnswer::Text(200, "page"));
    int error = 0;
    CString page;
    for (int i = 0; i < 5; ++i) {
        CWebGrab grab;
        EXPECT_FALSE(grab.Grab(error, page, L"/page", Host(server), L""));
    }
    EXPECT_EQ(error, CWebGrab::kErrorCannotConnect);
    EXPECT_EQ(server.ConnectionCount(), 2u);  // a first drop may be a passing fault; the second is not
    server.SetResetting(false);
    jov::Clock::Advance(std::chrono::seconds(2));
    CWebGrab grab;
    EXPECT_TRUE(grab.Grab(error, page, L"/page", Host(server), L""));
    jov::Clock::ResetToReal();
    EXPECT_EQ(page, L"page");
}

TEST_F(WebGrabTest, FailureWhileReadingTheBodyKeepsWhatArrived) {
    FakeHttpServer server;
    HttpAnswer cut = HttpAnswer::Text(200, std::string(1000, 'k'));
    cut.announcedLength = 100000;
    cut.closeAfterAnswer = true;
    server.Route("/cut", cut);
    CWebGrab grab;
    int error = 0;
    CString page;
    EXPECT_FALSE(grab.Grab(error, page, L"/cut", Host(server), L""));
    EXPECT_EQ(error, 0);
    EXPECT_EQ(page.GetLength(), 1000);
    EXPECT_FALSE(grab.m_strLastError.IsEmpty());
    EXPECT_EQ(grab.m_pSession->m_strStatus, grab.m_strLastError);
}

TEST_F(WebGrabTest, AnAnswerPastTheLargestTakenFailsAndIsNotKept) {
    jov::net::test::UseMaxAnswerBytes(std::size_t{1} << 20);
    FakeHttpServer server;
    server.Route("/huge", HttpAnswer::Text(200, std::string(3u << 20, 'x')));
    server.Route("/largest", HttpAnswer::Text(200, std::string(1u << 20, 'y')));
    CWebGrab grab;
    int error = 0;
    CString page;
    EXPECT_FALSE(grab.Grab(error, page, L"/huge", Host(server), L""));
    EXPECT_TRUE(page.IsEmpty());
    EXPECT_EQ(grab.m_strLastError, CString(L"The answer is larger than 1 MiB and was given up"));
    EXPECT_EQ(grab.m_pSession->m_strStatus, grab.m_strLastError);
    EXPECT_TRUE(grab.Grab(error, page, L"/largest", Host(server), L"")) << grab.m_strLastError.ToUtf8();
    EXPECT_EQ(page.GetLength(), 1 << 20);
}

TEST(WebGrabLocal, StatusTextIsCutTo511Characters) {
    CWebGrabSession session;
    CWebGrab::SetStatusText(&session, L"%s", CString(std::wstring(600, L'a')));
    EXPECT_EQ(session.m_strStatus.GetLength(), 511);
    CWebGrab::SetStatusText(&session, L"Read %d bytes (%0.1f Kb/s)", 60000, 58.59375);
    EXPECT_EQ(session.m_strStatus, CString(L"Read 60000 bytes (58.6 Kb/s)"));
    CWebGrab::SetStatusText(nullptr, L"ignored");
}

}  // namespace

namespace {

TEST(WebGrabBody, BlocksOfAtMost60000BytesWithOneProgressTextEach) {
    struct Case {
        std::vector<size_t> chunks;
        std::vector<CString> progress;
    };
    const auto start = std::chrono::steady_clock::now();
    const Case cases[] = {
        {{60000}, {L"Read 60000 bytes"}},
        {{20000, 20000, 20000}, {L"Read 60000 bytes"}},  // one block from three reads
        {{59999, 2}, {L"Read 60000 bytes", L"Read 60001 bytes"}},
        {{150000}, {L"Read 60000 bytes", L"Read 120000 bytes", L"Read 150000 bytes"}},
        {{}, {}},
    };
    for (const Case& c : cases) {
        CString result;
        std::vector<CString> shown;
        CWebGrabBody body(
            result, [&](const CString& text) { shown.push_back(text); }, start);
        size_t total = 0;
        for (size_t n : c.chunks) {
            std::string bytes(n, 'z');
            body.Receive(bytes.data(), bytes.size());
            total += n;
        }
        body.Finish();
        EXPECT_EQ(shown, c.progress) << total;
        EXPECT_EQ(result.GetLength(), static_cast<int>(total));
        EXPECT_EQ(body.BytesRead(), static_cast<long long>(total));
    }
}

TEST(WebGrabBody, RateOnlyOnceTheElapsedTimeRoundsToASecond) {
    EXPECT_EQ(CWebGrabBody::ProgressText(5000, 0.0), CString(L"Read 5000 bytes"));
    EXPECT_EQ(CWebGrabBody::ProgressText(5000, 0.49), CString(L"Read 5000 bytes"));
    EXPECT_EQ(CWebGrabBody::ProgressText(61440, 0.5), CString(L"Read 61440 bytes (60.0 Kb/s)"));
    EXPECT_EQ(CWebGrabBody::ProgressText(61440, 2.4), CString(L"Read 61440 bytes (30.0 Kb/s)"));
}

TEST_F(WebGrabTest, StatusWindowShowsTheProgressAndIsClearedAtTheEnd) {
    FakeHttpServer server;
    server.Route("/big", HttpAnswer::Text(200, std::string(130000, 'b')));
    CWnd status;
    ASSERT_TRUE(status.Create(L""));
    CWebGrab grab;
    ASSERT_TRUE(grab.OpenSession());
    grab.m_pSession->m_pStatusWindow = &status;
    int error = 0;
    CString page;
    ASSERT_TRUE(grab.Grab(error, page, L"/big", Host(server), L""));
    CString text = L"unchanged";
    status.GetWindowText(text);
    EXPECT_TRUE(text.IsEmpty());
    CWebGrab::SetStatusText(grab.m_pSession, L"Read %d bytes", 130000);
    status.GetWindowText(text);
    EXPECT_EQ(text, CString(L"Read 130000 bytes"));
}

}  // namespace
