// The Yahoo sign-in as the engine does it on a desktop: with a user name and password stored and
// no sign-in cookie, the engine at start opens its internal document, whose out-of-sight browser
// loads the sign-in page (a fake on 127.0.0.1), fills the page's login form and submits it; the
// cookie the answer sets is stored enciphered (setting 15) and the main log says how the sign-in
// went. A page without the cookie counts one failed sign-in, and a login form on another host
// is not filled.

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "engine/settings/global_options.h"
#include "engine/settings/option_ids.h"
#include "platform/win/registry_key.h"
#include "tests/integration/desktop_engine_road_test.h"
#include "tests/support/peers/fake_http_server.h"

namespace {

namespace ids = jov::options::ids;
using jov::test::FakeHttpServer;
using jov::test::HttpAnswer;
using jov::test::HttpRequestSeen;
using namespace std::chrono_literals;

constexpr const wchar_t* kUser = L"someone@example.com";
constexpr const wchar_t* kPassword = L"pa&ss=w\"ord'</script>";
constexpr char kCookieValue[] = "z=1&mt=4ab7c&un=someone&l=9f";
constexpr const wchar_t* kSettingsKey = L"Software\\Vantrell JOV\\JOVEng1\\Settings";

std::string SignInPage() {
    return jov::test::ReadTextFile(std::string(JOV_TEST_DATA_DIR) + "/yahoo/sign_in_page.html");
}

// A form's posted field, decoded.
std::string FormField(const std::string& body, const std::string& name) {
    std::string found;
    std::size_t at = 0;
    while (at <= body.size()) {
        const std::size_t end = std::min(body.find('&', at), body.size());
        const std::string pair = body.substr(at, end - at);
        if (pair.rfind(name + "=", 0) == 0) {
            const std::string raw = pair.substr(name.size() + 1);
            found.clear();
            for (std::size_t i = 0; i < raw.size(); ++i) {
                if (raw[i] == '+') {
                    found += ' ';
                } else if (raw[i] == '%' && i + 2 < raw.size()) {
                    found += static_cast<char>(std::stoi(raw.substr(i + 1, 2), nullptr, 16));
                    i += 2;
                } else {
                    found += raw[i];
                }
            }
        }
        at = end + 1;
    }
    return found;
}

class YahooSignInRoadTest : public jov::test::DesktopEngineRoadTest {
  protected:
    // Starts the engine with the credentials stored, the sign-in page at `page`.
    void StartWithCredentials(const std::string& page) {
        StartEngine(JOV_ENGINE_PROGRAM, [&](CGlobalOptions& options) {
            options.SetStringOption(13, kUser);
            options.SetStringOption(14, kPassword);
            options.SetStringOption(ids::kYahooSignInPage, CString(page.c_str()));
            jov::test::TurnSchwabOff();
        });
    }
    std::string Page(const FakeHttpServer& server) const { return server.BaseUrl() + "/account/login"; }
    // The service's sign-in page, and its answer to the form that sets the sign-in cookie.
    static void ServeSignIn(FakeHttpServer& yahoo) {
        yahoo.Route("/account/login", HttpAnswer::Text(200, SignInPage(), {{"Content-Type", "text/html"}}));
        yahoo.Route("/account/login/submit",
                    HttpAnswer::Text(200, "<html><body>Signed in</body></html>",
                                     {{"Content-Type", "text/html"},
                                      {"Set-Cookie", std::string("T=") + kCookieValue + "; Path=/"}}));
    }
    bool LogShows(const std::string& text, std::chrono::seconds limit) {
        return jov::test::WaitFor([&] { return Output().find(text) != std::string::npos; }, limit);
    }
    // Neither the password nor the cookie shows anywhere in the engine's output.
    void ExpectNoSecretsInTheOutput() {
        const std::string output = Output();
        EXPECT_EQ(output.find(CString(kPassword).ToUtf8()), std::string::npos);
        EXPECT_EQ(output.find(kCookieValue), std::string::npos);
        EXPECT_EQ(output.find("4ab7c"), std::string::npos);
    }
    // Setting 15 as the next start of the engine reads it, and as it stands in the settings file.
    CString StoredCookie() const {
        CGlobalOptions options;
        options.Initialize();
        return options.GetStringOption(15);
    }
    CString CookieInTheFile() const {
        CRegKey settings;
        CString value;
        if (settings.Open(HKEY_CURRENT_USER, kSettingsKey, KEY_READ) != ERROR_SUCCESS ||
            settings.QueryStringValue(L"Code6", value) != ERROR_SUCCESS)
            return CString();
        return value;
    }
};

TEST_F(YahooSignInRoadTest, TheFormIsPostedWithTheStoredCredentialsAndTheCookieIsStoredEnciphered) {
    FakeHttpServer yahoo;
    ServeSignIn(yahoo);
    StartWithCredentials(Page(yahoo));

    ASSERT_TRUE(LogShows("Yahoo sign-in: signed in", 60s)) << Output();
    EXPECT_NE(Output().find("failed sign-ins in this run: 0"), std::string::npos);
    // The fake saw the user name and password posted from its form.
    bool posted = false;
    for (const HttpRequestSeen& request : yahoo.Requests()) {
        if (request.method != "POST" || request.Path() != "/account/login/submit") continue;
        posted = true;
        EXPECT_EQ(FormField(request.body, "login"), CString(kUser).ToUtf8()) << request.body;
        EXPECT_EQ(FormField(request.body, "passwd"), CString(kPassword).ToUtf8()) << request.body;
    }
    EXPECT_TRUE(posted);
    // Its cookie is setting 15, and the settings file holds it enciphered.
    EXPECT_EQ(StoredCookie(), CString((std::string("T=") + kCookieValue).c_str()));
    const CString inFile = CookieInTheFile();
    EXPECT_FALSE(inFile.IsEmpty());
    EXPECT_EQ(inFile.Find(L"mt="), -1) << "the settings file holds the cookie enciphered";
    ExpectNoSecretsInTheOutput();
}

TEST_F(YahooSignInRoadTest, AnAnswerWithoutTheSignInCookieCountsOneFailedSignIn) {
    FakeHttpServer yahoo;
    yahoo.Route("/account/login", HttpAnswer::Text(200, SignInPage(), {{"Content-Type", "text/html"}}));
    yahoo.Route("/account/login/submit",
                HttpAnswer::Text(200, "<html><body>Try again</body></html>",
                                 {{"Content-Type", "text/html"}, {"Set-Cookie", "B=other; Path=/"}}));
    StartWithCredentials(Page(yahoo));
    ASSERT_TRUE(LogShows("Yahoo sign-in failed (no sign-in cookie); failed sign-ins in this run: 1.", 60s))
        << Output();
    EXPECT_TRUE(yahoo.SawTargetContaining("/account/login/submit")) << "the form was posted";
    EXPECT_TRUE(StoredCookie().IsEmpty());
    ExpectNoSecretsInTheOutput();
}

// The sign-in page cannot be loaded (its host resets every connection): the main log says so with
// the host, the browser's reason and when the sign-in is tried again, and once the host answers
// the next try signs in. The pauses are the real ones (a minute, doubling) shortened twentyfold.
TEST_F(YahooSignInRoadTest, AnUnreachableSignInPageIsSaidWithItsHostAndTriedAgain) {
    FakeHttpServer yahoo;
    ServeSignIn(yahoo);
    yahoo.SetResetting(true);
    setenv("JOV_TEST_BACKOFF_SCALE", "0.05", 1);
    StartWithCredentials(Page(yahoo));
    unsetenv("JOV_TEST_BACKOFF_SCALE");
    const std::string failed =
        "Yahoo sign-in failed: the sign-in page of 127.0.0.1:" + std::to_string(yahoo.Port()) +
        " could not be loaded (";
    ASSERT_TRUE(LogShows(failed, 60s)) << failed << "\n" << Output();
    const std::string output = Output();
    const std::string line =
        output.substr(output.find(failed), output.find('\n', output.find(failed)) - output.find(failed));
    EXPECT_NE(line.find("); failed sign-ins in this run: 1; tried again in "), std::string::npos) << line;
    EXPECT_FALSE(yahoo.ResetTargets().empty());

    yahoo.SetResetting(false);
    ASSERT_TRUE(LogShows("Yahoo sign-in: signed in", 60s)) << Output();
    EXPECT_EQ(StoredCookie(), CString((std::string("T=") + kCookieValue).c_str()));
    ExpectNoSecretsInTheOutput();
}

TEST_F(YahooSignInRoadTest, ALoginFormServedFromAnotherHostIsNotFilled) {
    // The sign-in page sends the browser on to a login form of another host (here "localhost"
    // beside "127.0.0.1").
    FakeHttpServer other;
    other.Route("/account/login", HttpAnswer::Text(200, SignInPage(), {{"Content-Type", "text/html"}}));
    FakeHttpServer yahoo;
    const std::string elsewhere = "http://localhost:" + std::to_string(other.Port()) + "/account/login";
    yahoo.Route("/account/login", HttpAnswer::Text(302, "", {{"Location", elsewhere}}));
    StartWithCredentials(Page(yahoo));
    ASSERT_TRUE(LogShows("Yahoo sign-in failed (no sign-in page); failed sign-ins in this run: 1.", 60s))
        << Output();
    EXPECT_TRUE(other.SawTargetContaining("/account/login")) << "the browser reached the other host's form";
    for (const HttpRequestSeen& request : other.Requests())
        EXPECT_NE(request.method, "POST") << "its form was not filled";
    EXPECT_TRUE(StoredCookie().IsEmpty());
    ExpectNoSecretsInTheOutput();
}

}  // namespace
