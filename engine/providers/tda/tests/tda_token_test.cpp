// The token answers of TD Ameritrade's OAuth interface as the REST client stores them, and the
// engine-wide renewal that every TD Ameritrade user goes through.

#include "engine/net/listener_port.h"
#include "engine/providers/tda/tests/tda_test_support.h"
#include "platform/win/registry_key.h"

namespace {

using jov::test::CountOf;
using jov::test::StatusLogText;

class TdaTokenTest : public jov::test::TdaTest {};

TEST_F(TdaTokenTest, CodeExchangeWithOnlyAnAccessTokenStoresItEncipheredAndSendsTheWholeCode) {
    AnswerTokens(R"({"access_token":"acc-1","token_type":"Bearer","expires_in":1800})");
    CTDAConnect2019 client;
    jov::net::SetListenerRedirectPages({{L"https://maker.example/tda?a=1", L"", L"", L""}});
    ASSERT_TRUE(client.RequestTokens(L"XY%2BZ&state=1"));
    jov::net::SetListenerRedirectPages({});
    EXPECT_EQ(options.GetStringOption(269), CString(L"acc-1"));
    EXPECT_TRUE(options.GetStringOption(270).IsEmpty());
    EXPECT_EQ(options.GetLongOption(272), 0);
    EXPECT_TRUE(RefreshTDAToken()) << "a fresh access token is usable without a request";

    ASSERT_EQ(server.RequestCount(), 1u);
    const jov::test::HttpRequestSeen request = server.Requests()[0];
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.Header("Content-Type"), "application/x-www-form-urlencoded");
    // The captured text is sent whole: its "&" and "=" are the code's, not fields of the form.
    const std::string expected =
        "grant_type=authorization_code&access_type=offline&code=XY%2BZ%26state%3D1"
        "&client_id=KQB3LNTEJDHRCAPFYWKVLUOSEBNXQ7HT@OQBV.YYYSYTZ&redirect_uri=" +
        std::string("https%3A%2F%2Fmaker.example%2Ftda%3Fa%3D1");
    EXPECT_EQ(request.body, expected);

    // The registry holds the token enciphered, never in the clear.
    CRegKey settings;
    ASSERT_EQ(settings.Open(HKEY_CURRENT_USER, L"Software\\Vantrell JOV\\JOVEng1\\Settings"), ERROR_SUCCESS);
    wchar_t stored[512] = {};
    ULONG length = 512;
    ASSERT_EQ(settings.QueryStringValue(L"TDA3", stored, &length), ERROR_SUCCESS);
    EXPECT_NE(std::wstring(stored), L"") << "the token was not stored";
    EXPECT_EQ(std::wstring(stored).find(L"acc-1"), std::wstring::npos);
}

TEST_F(TdaTokenTest, RefreshTokenLifetimeSetsTheLastValidDay) {
    AnswerTokens(R"({"access_token":"acc-2","refresh_token":"ref-2","token_type":"Bearer","expires_in":1800,)"
                 R"("refresh_token_expires_in":7776000,"scope":"PlaceTrades AccountAccess MoveMoney"})");
    CTDAConnect2019 client;
    ASSERT_TRUE(client.RequestTokens(L"CODE"));
    EXPECT_EQ(options.GetStringOption(270), CString(L"ref-2"));
    EXPECT_EQ(options.GetLongOption(271), Today());
    EXPECT_EQ(options.GetLongOption(272), Today() + 90);
}

TEST_F(TdaTokenTest, AnAbsurdOrNegativeLifetimeGivesADayTheSettingsCanHold) {
    const struct {
        const char* lifetime;
        int days;
    } cases[] = {{"7771111111111111111111111111111111111116000", 36500}, {"-86400", 0}, {"\"soon\"", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lifetime);
        AnswerTokens(
            std::string(R"({"access_token":"acc-4","refresh_token":"ref-4","token_type":"Bearer",)") +
            R"("refresh_token_expires_in":)" + c.lifetime + "}");
        CTDAConnect2019 client;
        ASSERT_TRUE(client.RequestTokens(L"CODE"));
        EXPECT_EQ(options.GetLongOption(272), Today() + c.days);
    }
}

TEST_F(TdaTokenTest, AnswersThatAreNotBearerTokensStoreNothing) {
    const char* answers[] = {R"({"access_token":"acc-3","token_type":"bearer"})", "not json", ""};
    for (const char* answer : answers) {
        SCOPED_TRACE(answer);
        AnswerTokens(answer);
        CTDAConnect2019 client;
        EXPECT_FALSE(client.RequestTokens(L"CODE"));
        EXPECT_FALSE(client.RequestTokens(CString()));
        EXPECT_TRUE(options.GetStringOption(269).IsEmpty());
    }
}

TEST_F(TdaTokenTest, RefreshSendsTheStoredRefreshTokenAndMarksTheConnection) {
    SignedInWithExpiredToken();
    AnswerTokens(R"({"access_token":"acc-4","token_type":"Bearer","expires_in":1800})");
    EXPECT_TRUE(RefreshTDAToken());
    EXPECT_TRUE(RefreshTDAToken()) << "the new token is usable for 25 minutes";
    ASSERT_EQ(server.RequestCount(), 1u);
    EXPECT_EQ(server.Requests()[0].body,
              "grant_type=refresh_token&refresh_token=refresh%2D1&client_id=KQB3LNTEJDHRCAPFYWKVLUOSEBNXQ7HT@"
              "OQBV.YYYSYTZ");
    EXPECT_EQ(options.GetStringOption(269), CString(L"acc-4"));
    EXPECT_EQ(options.GetLongOption(125), 1);

    // A consumer key of the user's own replaces the application's client id.
    options.SetStringOption(284, L"MYKEY");
    CTDAConnect2019 client;
    EXPECT_EQ(client.GetClientId(), CString(L"MYKEY@OQBV.YYYSYTZ"));
}

TEST_F(TdaTokenTest, RejectedGrantStopsRetryingSilently) {
    options.SetStringOption(268, L"refresh-1");
    options.SetStringOption(267, L"still-valid");
    AnswerTokens(R"({"error":"invalid_grant"})");
    CTDAConnect2019 client;
    EXPECT_FALSE(client.RequestTokens(CString()));
    EXPECT_EQ(options.GetLongOption(280), 1);
    EXPECT_EQ(StatusLogText(9), "");
    EXPECT_TRUE(RefreshTDAToken()) << "a token that has not expired is still usable";

    jov::Clock::Advance(std::chrono::minutes(26));
    EXPECT_FALSE(RefreshTDAToken());
    EXPECT_EQ(server.RequestCount(), 1u) << "no request once retrying has stopped";
}

TEST_F(TdaTokenTest, BrokerErrorsStopOrPauseAsTheyMean) {
    SignedInWithExpiredToken();
    AnswerTokens(std::string(R"({"error":")") + CString(CTDAConnect2019::kRateLimitError).ToUtf8() + "\"}");
    const double before = jov::Clock::OleNow();
    EXPECT_FALSE(RefreshTDAToken());
    EXPECT_NEAR((jov::Clock::OleNow() - before) * 86400.0, 3.0, 0.01) << "the rate limit pauses 3 s";
    EXPECT_EQ(options.GetLongOption(280), 0);
    EXPECT_EQ(CountOf(StatusLogText(9), "Connection error"), 1);

    AnswerTokens(R"({"error":"unauthorized_client"})");
    EXPECT_FALSE(RefreshTDAToken());
    EXPECT_EQ(options.GetLongOption(280), 1);
    EXPECT_EQ(CountOf(StatusLogText(9), "login failure - stop retrying."), 1);
}

TEST_F(TdaTokenTest, ThirtyFirstFailureStopsRetryingOnce) {
    SignedInWithExpiredToken();
    AnswerTokens("{}");
    for (int call = 1; call <= 31; ++call) {
        EXPECT_FALSE(RefreshTDAToken()) << call;
        EXPECT_EQ(options.GetLongOption(280), call == 31 ? 1 : 0) << call;
    }
    EXPECT_EQ(GetTdaRefreshFailures(), 31);
    EXPECT_EQ(CountOf(StatusLogText(9), "Too many failures - stop retrying."), 1);
    options.SetStringOption(267, L"new-but-too-late");
    EXPECT_FALSE(RefreshTDAToken()) << "after 31 failures even a valid token is not offered";
    EXPECT_EQ(server.RequestCount(), 31u);
    EXPECT_EQ(CountOf(StatusLogText(9), "Too many failures - stop retrying."), 1);
}

TEST_F(TdaTokenTest, UserPrincipalsAreAskedWithTheBearerToken) {
    options.SetStringOption(268, L"refresh-1");
    options.SetStringOption(267, L"acc-5");
    server.Route("/v1/userprincipals",
                 jov::test::HttpAnswer::Text(
                     200, R"({"userId":"u1","streamerInfo":{"streamerSocketUrl":"s.example"}})"));
    CTDAConnect2019 client;
    ASSERT_TRUE(client.RequestUserPrincipals());
    ASSERT_TRUE(client.principals);
    EXPECT_EQ(client.principals->userId.text, CString(L"u1"));
    const jov::test::HttpRequestSeen request = server.Requests().back();
    EXPECT_EQ(request.target, "/v1/userprincipals?fields=streamerSubscriptionKeys,streamerConnectionInfo");
    EXPECT_EQ(request.Header("Authorization"), "Bearer acc-5");

    server.Route("/v1/userprincipals", jov::test::HttpAnswer::Text(200, "{}"));
    CTDAConnect2019 empty;
    EXPECT_FALSE(empty.RequestUserPrincipals());
    EXPECT_FALSE(empty.principals);
}

}  // namespace
