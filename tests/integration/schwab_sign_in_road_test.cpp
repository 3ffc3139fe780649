// The Schwab sign-in as a user does it: an engine on a virtual desktop without a stored Schwab
// sign-in, the sign-in hot key opening "JOV2 Secure Signin - Schwab" with its embedded browser on
// a fake Schwab authorize page on 127.0.0.1, the page's redirect with a code reaching the local
// listener, the code exchanged at a fake token endpoint, the success progress closing the window
// and the listener; jovsheet then answers a Schwab quote formula from the fake.

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <string>

#include "engine/net/curl_single.h"
#include "engine/options/global_options.h"
#include "engine/options/option_ids.h"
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
    const std::size_t at = target.find((target.find('?' + key + '=') != std::string::npos ? "?" : "&") + key + "=");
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

class SchwabSignInRoadTest : public jov::test::DesktopEngineRoadTest {
  protected:
    SchwabSignInRoadTest() {
        api_.Route("/v1/oauth/token",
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
            redirect.headers = {{"Location", QueryValue(request.target, "redirect_uri") +
                                                 "?code=AB%40CD&session=XY&state=" + QueryValue(request.target, "state")}};
            return redirect;
        });
    }
    void Start() {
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
    static bool ListenerAnswers(int port) {
        CjovCurlSingle probe;
        CString base;
        base.Format(L"http://127.0.0.1:%d", port);
        if (!probe.Open(L"probe", base, false, true) || !probe.Perform(L"/?test=jov", L"", false)) return false;
        probe.OnComplete();
        return probe.ResponseView().find("JOV=OK") != std::string::npos;
    }

    jov::test::FakeHttpServer api_{jov::test::FakeHttpServer::Scheme::Https};
    jov::test::FakeHttpServer page_;
};

TEST_F(SchwabSignInRoadTest, TheSignInWindowExchangesTheCodeAndAQuoteFollows) {
    Start();
    if (IsSkipped()) return;
    // The sign-in hot key, pressed until the window shows the authorize page.
    ASSERT_TRUE(jov::test::WaitFor(
        [&] {
            if (Requests(page_, kAuthorizePath) > 0) return true;
            desktop_.PressChord({"Control_L", "Alt_L", "Shift_L", "c"});
            return false;
        },
        60s))
        << Output();
    EXPECT_NE(desktop_.FindWindow("JOV2 Secure Signin - Schwab", 10s), 0u);
    const std::string target = page_.Requests().front().target;
    EXPECT_EQ(QueryValue(target, "client_id"), "KBraTwshk3qv81Dyx5LpHz7EWMS2Rt6J");
    const std::string redirect = QueryValue(target, "redirect_uri");
    ASSERT_EQ(redirect.rfind("http://127.0.0.1:", 0), 0u) << redirect;
    const int port = std::stoi(redirect.substr(17));
    EXPECT_EQ(QueryValue(target, "state").size(), 32u);

    // The next GUI tick exchanges the code, once.
    ASSERT_TRUE(jov::test::WaitFor([&] { return Requests(api_, "/v1/oauth/token") > 0; }, 30s)) << Output();
    const std::string body = api_.Requests().front().body;
    EXPECT_EQ(body, "grant_type=authorization_code&code=AB%40CD&redirect_uri=" +
                        std::string("http%3A%2F%2F127.0.0.1%3A") + std::to_string(port) + "%2F");
    const unsigned long success = desktop_.FindWindow("Authorization Successful", 10s);
    EXPECT_NE(success, 0u);
    // The progress closes the window after its 7.5 seconds, and the listener goes with it.
    if (success != 0u) {
        EXPECT_TRUE(desktop_.WaitUntilHidden(success, 20s));
    }
    EXPECT_TRUE(jov::test::WaitFor([&] { return !ListenerAnswers(port); }, 20s)) << Output();
    std::size_t codeGrants = 0;
    for (const auto& request : api_.Requests())
        codeGrants += request.body.rfind("grant_type=authorization_code", 0) == 0;
    EXPECT_EQ(codeGrants, 1u);
    {
        CGlobalOptions options;
        options.Initialize();
        options.Load();
        EXPECT_EQ(options.GetLongOption(424), static_cast<std::int32_t>(std::floor(jov::Clock::OleNow())) + 7);
    }

    // The first authorised request refreshes the access token: nothing else asks for tokens.
    ProgramProcess watch(JOV_SHEET_PROGRAM, {"--watch", "=jovPrice(\"AAPL\",\"SCHWAB\")"});
    EXPECT_TRUE(Shown(watch, "A1\t187.5", 60s)) << watch.OutputSoFar() << "\n" << Output();
    // Neither the code, the state nor a token reaches the engine's output.
    const std::string output = Output();
    for (const std::string& secret : {std::string("AB%40CD"), std::string("ACC7"), std::string("REF7"),
                                      QueryValue(target, "state")})
        EXPECT_EQ(output.find(secret), std::string::npos) << secret;
}

}  // namespace
