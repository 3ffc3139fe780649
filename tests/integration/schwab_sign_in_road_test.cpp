// The Schwab sign-in as a user does it: an engine on a virtual desktop without a stored Schwab
// sign-in, the Schwab page's sign-in button in Preferences (or the sign-in hot key) opening "JOV2
// Secure Signin - Schwab" with its embedded browser on a fake Schwab authorize page on 127.0.0.1,
// the listener on the first free port of its sequence (ports of the test's own), the page's redirect with a
// code reaching it, the code exchanged at a fake token endpoint, the success progress closing the window and
// the listener (at once when it is cancelled); jovsheet then answers a Schwab quote formula from the fake.

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <string>
#include <thread>

#include "engine/net/curl_single.h"
#include "engine/settings/global_options.h"
#include "engine/settings/option_ids.h"
#include "platform/win/clock.h"
#include "tests/integration/desktop_engine_road_test.h"
#include "tests/support/peers/fake_http_server.h"
#include "tests/support/peers/test_certificates.h"

namespace {

using jov::test::HttpAnswer;
using jov::test::HttpRequestSeen;
using jov::test::ProgramProcess;
using namespace std::chrono_literals;

constexpr char kAuthorizePath[] = "/v1/oauth/authorize";

// The value of a query key in a request target, percent-decoded.
std::string QueryValue(const std::string& target, const std::string& key) {
    const std::size_t at =
        target.find((target.find('?' + key + '=') != std::string::npos ? "?" : "&") + key + "=");
    if (at == std::string::npos) return {};
    const std::size_t start = at + key.size() + 2;
    const std::string raw = target.substr(start, target.find('&', start) - start);
    std::string decoded;
    for (std::size_t i = 0; i < raw.size(); ++i) {
        if (raw[i] == '%' && i + 2 < raw.size()) {
            decoded += static_cast<char>(std::stoi(raw.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            decoded += raw[i];
        }
    }
    return decoded;
}

// Another program on a port of 127.0.0.1: it listens there and answers every request with 404, so
// the listener can neither serve there nor take that program for itself. Held() is false when
// something else held the port already.
class OtherProgramOnPort {
  public:
    explicit OtherProgramOnPort(int port) : socket_(::socket(AF_INET, SOCK_STREAM, 0)) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<std::uint16_t>(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // An earlier run's closed connections may still wait on the port.
        const int reuse = 1;
        if (socket_ >= 0) (void)::setsockopt(socket_, SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof(reuse));
        held_ = socket_ >= 0 &&
                ::bind(socket_, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0 &&
                ::listen(socket_, 8) == 0;
        if (held_) answering_ = std::thread([this] { Answer(); });
    }
    ~OtherProgramOnPort() {
        stop_ = true;
        if (answering_.joinable()) answering_.join();
        if (socket_ >= 0) ::close(socket_);
    }
    OtherProgramOnPort(const OtherProgramOnPort&) = delete;
    OtherProgramOnPort& operator=(const OtherProgramOnPort&) = delete;
    bool Held() const { return held_; }

  private:
    void Answer() {
        static const char kAnswer[] =
            "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
        while (!stop_) {
            pollfd waiting{socket_, POLLIN, 0};
            if (::poll(&waiting, 1, 100) <= 0) continue;
            const int client = ::accept(socket_, nullptr, nullptr);
            if (client < 0) continue;
            char request[2048];
            (void)::recv(client, request, sizeof(request), 0);
            (void)::send(client, kAnswer, sizeof(kAnswer) - 1, MSG_NOSIGNAL);
            ::close(client);
        }
    }

    int socket_;
    bool held_ = false;
    std::atomic<bool> stop_{false};
    std::thread answering_;
};

class SchwabSignInRoadTest : public jov::test::DesktopEngineRoadTest {
  protected:
    SchwabSignInRoadTest() {
        api_.Route(
            "/v1/oauth/token",
            HttpAnswer::Text(200, R"({"access_token":"ACC7","refresh_token":"REF7","token_type":"Bearer"})"));
        api_.Route("/marketdata/v1/instruments", HttpAnswer::Text(200, R"({"instruments":[]})"));
        // Shapes follow Schwab's published quotes answers, trimmed to the members read.
        api_.SetFallback([](const HttpRequestSeen& request) {
            if (request.target.find("AAPL") == std::string::npos) return HttpAnswer::Text(200, "{}");
            return HttpAnswer::Text(200, R"({"AAPL":{"assetMainType":"EQUITY","symbol":"AAPL",)"
                                         R"("quote":{"lastPrice":187.5}}})");
        });
        // The sign-in page: once the user approved, Schwab sends the browser to the redirect
        // address with a code, a session and the state it was given.
        page_.SetFallback([](const HttpRequestSeen& request) {
            if (request.Path() != kAuthorizePath) return HttpAnswer::Text(404, "");
            HttpAnswer redirect = HttpAnswer::Text(302, "");
            redirect.headers = {
                {"Location", QueryValue(request.target, "redirect_uri") +
                                 "?code=AB%40CD&session=XY&state=" + QueryValue(request.target, "state")}};
            return redirect;
        });
    }
    // `storedSignIn`: a sign-in of an earlier run still valid for three days, so that the engine
    // does not prompt for one by itself.
    void Start(bool storedSignIn = false) {
        setenv("JOV_TEST_POLL_SECONDS", "1", 1);
        StartEngine(JOV_ENGINE_PROGRAM, [&](CGlobalOptions& options) {
            namespace ids = jov::options::ids;
            options.SetStringOption(ids::kCaBundle, CString(jov::test::TestPki().caFile.string().c_str()));
            const std::string api = api_.BaseUrl();
            options.SetStringOption(ids::kSchwabApiHost, CString(api.substr(api.find("://") + 3).c_str()));
            options.SetStringOption(ids::kSchwabAppSecret, L"Secret0123456789");
            options.SetStringOption(ids::kSchwabAuthHost, CString(page_.BaseUrl().c_str()));
            // No redirect page of the maker's: the listener's own address.
            options.SetStringOption(ids::kSchwabRedirectUri, L"");
            if (storedSignIn) {
                options.SetStringOption(420, L"REF0");
                options.SetLongOption(424, static_cast<std::int32_t>(std::floor(jov::Clock::OleNow())) + 3);
            }
        });
    }
    void TearDown() override {
        unsetenv("JOV_TEST_POLL_SECONDS");
        DesktopEngineRoadTest::TearDown();
    }
    std::size_t Requests(const jov::test::FakeHttpServer& server, const std::string& path) const {
        std::size_t count = 0;
        for (const auto& request : server.Requests()) count += request.Path() == path;
        return count;
    }
    // The token requests that exchanged a code (a refresh may follow them).
    std::size_t CodeGrants() const {
        std::size_t count = 0;
        for (const auto& request : api_.Requests())
            count += request.body.rfind("grant_type=authorization_code", 0) == 0;
        return count;
    }
    static bool ListenerAnswers(int port) {
        CjovCurlSingle probe;
        CString base;
        base.Format(L"http://127.0.0.1:%d", port);
        if (!probe.Open(L"probe", base, false, true) || !probe.Perform(L"/?test=jov", L"", false))
            return false;
        probe.OnComplete();
        return probe.ResponseView().find("JOV=OK") != std::string::npos;
    }

    // The Schwab page of Preferences (sixteen rows below General in the tree), its first item
    // ("Secure Login") taken from the keyboard and its button clicked, until the authorize page is
    // asked for.
    bool SignInFromPreferences() {
        const unsigned long sheet = jov::test::OpenPreferencesSheet(desktop_);
        if (!sheet) return false;
        std::this_thread::sleep_for(500ms);
        for (int i = 0; i < 16; ++i) desktop_.PressChord({"Down"});
        std::this_thread::sleep_for(500ms);
        desktop_.PressChord({"Tab"});
        std::this_thread::sleep_for(300ms);
        desktop_.SaveScreenshot(sheet, "schwab_page.png");
        int rect[4] = {};
        if (!desktop_.WindowRect(sheet, rect)) return false;
        // The editor's button at the right end of the item's value.
        return jov::test::WaitFor(
            [&] {
                if (Requests(page_, kAuthorizePath) > 0) return true;
                desktop_.ClickAt(rect[0] + 958, rect[1] + 108, 1);
                return false;
            },
            30s);
    }
    // The sign-in hot key, pressed until the window shows the authorize page.
    bool SignInByHotKey() {
        return jov::test::WaitFor(
            [&] {
                if (Requests(page_, kAuthorizePath) > 0) return true;
                desktop_.PressChord({"Control_L", "Alt_L", "Shift_L", "c"});
                return false;
            },
            60s);
    }
    // The listener's port from the redirect address the authorize page was given.
    int RedirectPort() const {
        const std::string redirect = QueryValue(page_.Requests().front().target, "redirect_uri");
        EXPECT_EQ(redirect.rfind("http://127.0.0.1:", 0), 0u) << redirect;
        return redirect.rfind("http://127.0.0.1:", 0) == 0 ? std::stoi(redirect.substr(17)) : -1;
    }

    jov::test::FakeHttpServer api_{jov::test::FakeHttpServer::Scheme::Https};
    jov::test::FakeHttpServer page_;
};

TEST_F(SchwabSignInRoadTest, TheSignInButtonExchangesTheCodeOnTheFirstFreePortAndAQuoteFollows) {
    Start(true);
    if (IsSkipped()) return;
    // Another program holds the first port of the engine's sequence: the listener takes the next.
    OtherProgramOnPort first(listenerPorts_.front());
    ASSERT_TRUE(first.Held());
    ASSERT_TRUE(SignInFromPreferences()) << Output();
    EXPECT_NE(desktop_.FindWindow("JOV2 Secure Signin - Schwab", 10s), 0u);
    const std::string target = page_.Requests().front().target;
    EXPECT_EQ(QueryValue(target, "client_id"), "KBraTwshk3qv81Dyx5LpHz7EWMS2Rt6J");
    const int port = RedirectPort();
    ASSERT_NE(port, -1);
    // The sequence is the test's own: nothing else on the machine listens on its next port.
    EXPECT_EQ(port, listenerPorts_[1]);
    EXPECT_EQ(QueryValue(target, "state").size(), 32u);

    // The next GUI tick exchanges the code, once.
    const auto codeGrant = [&] {
        for (const auto& request : api_.Requests())
            if (request.body.rfind("grant_type=authorization_code", 0) == 0) return request.body;
        return std::string();
    };
    ASSERT_TRUE(jov::test::WaitFor([&] { return !codeGrant().empty(); }, 30s)) << Output();
    const std::string body = codeGrant();
    EXPECT_EQ(body, "grant_type=authorization_code&code=AB%40CD&redirect_uri=" +
                        std::string("http%3A%2F%2F127.0.0.1%3A") + std::to_string(port) + "%2F");
    const unsigned long success = desktop_.FindWindow("Authorization Successful", 10s);
    EXPECT_NE(success, 0u);
    // The progress closes the window after its 7.5 seconds, and the listener goes with it.
    if (success != 0u) {
        EXPECT_TRUE(desktop_.WaitUntilHidden(success, 20s));
    }
    EXPECT_TRUE(jov::test::WaitFor([&] { return !ListenerAnswers(port); }, 20s)) << Output();
    EXPECT_EQ(CodeGrants(), 1u);
    {
        CGlobalOptions options;
        options.Initialize();
        options.Load();
        EXPECT_EQ(options.GetLongOption(424),
                  static_cast<std::int32_t>(std::floor(jov::Clock::OleNow())) + 7);
    }

    // The first authorised request refreshes the access token: nothing else asks for tokens.
    ProgramProcess watch(JOV_SHEET_PROGRAM, {"--watch", "=jovPrice(\"AAPL\",\"SCHWAB\")"});
    EXPECT_TRUE(Shown(watch, "A1\t187.5", 60s)) << watch.OutputSoFar() << "\n" << Output();
    // Neither the code, the state nor a token reaches the engine's output.
    const std::string output = Output();
    for (const std::string& secret : {std::string("AB%40CD"), std::string("ACC7"), std::string("REF7"),
                                      std::string("REF0"), QueryValue(target, "state")})
        EXPECT_EQ(output.find(secret), std::string::npos) << secret;
}

// Cancel in the success progress closes the progress, the sign-in window and the listener at once,
// long before the progress would have run its course.
TEST_F(SchwabSignInRoadTest, CancelInTheSuccessProgressClosesTheWindowAndTheListenerAtOnce) {
    Start();
    if (IsSkipped()) return;
    ASSERT_TRUE(SignInByHotKey()) << Output();
    const unsigned long window = desktop_.FindWindow("JOV2 Secure Signin - Schwab", 10s);
    ASSERT_NE(window, 0u);
    const int port = RedirectPort();
    const unsigned long success = desktop_.FindWindow("Authorization Successful", 30s);
    ASSERT_NE(success, 0u) << Output();
    int rect[4] = {};
    ASSERT_TRUE(desktop_.WindowRect(success, rect));
    desktop_.SaveScreenshot(success, "schwab_success.png");
    // The Cancel button sits in the box's lower right corner.
    desktop_.ClickAt(rect[2] - 48, rect[3] - 25, 1);
    // The progress alone runs 7.5 seconds.
    EXPECT_TRUE(desktop_.WaitUntilHidden(success, 5s));
    EXPECT_TRUE(desktop_.WaitUntilHidden(window, 5s));
    EXPECT_TRUE(jov::test::WaitFor([&] { return !ListenerAnswers(port); }, 5s)) << Output();
    EXPECT_EQ(CodeGrants(), 1u) << "exchanged once";
}

}  // namespace
