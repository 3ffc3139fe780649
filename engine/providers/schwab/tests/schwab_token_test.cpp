#include <gtest/gtest.h>

#include "engine/providers/schwab/tests/schwab_test_support.h"

namespace {

using jov::test::HttpAnswer;

TEST_F(SchwabTest, BasicCredentialIsTheKeyAndSecretInBase64) {
    const CString credential = BuildSchwabBasicCredential();
    EXPECT_EQ(credential.GetLength(), 68);
    // "KBraTwshk3qv81Dyx5LpHz7EWMS2Rt6J:Secret0123456789"
    EXPECT_EQ(credential, CString(L"S0JyYVR3c2hrM3F2ODFEeXg1THBIejdFV01TMlJ0Nko6U2VjcmV0MDEyMzQ1Njc4OQ=="));
}

TEST_F(SchwabTest, TokenAnswersDecideWhatIsStored) {
    struct Case {
        const char* body;
        int result;
        bool waited;
        int connectionErrors;
        bool stored;
        std::int32_t stop;
    } cases[] = {
        {R"({"error":"unsupported_token_type","error_description":"AuthorizationCode has expired"})", 1, true,
         1, false, 0},
        {R"({"error":"unsupported_token_type","error_description":"other"})", 2, false, 1, false, 0},
        {R"({"error":"invalid_grant"})", 0, false, 0, false, 1},
        {R"({"access_token":"A","refresh_token":"R","token_type":"bearer"})", 0, false, 0, false, 0},
        {R"({"access_token":"A","refresh_token":"R","token_type":"Bearer","error":"odd"})", 0, false, 0, true,
         0},
        {"not json", 0, false, 0, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        ClearSchwabCredentials();
        options_.SetLongOption(425, 0);
        GetStatusLog(kSchwabLog)->Clear();
        AnswerTokens(200, c.body);
        jov::Clock::SetFixed(std::chrono::sys_days(std::chrono::year(2025) / 3 / 10) +
                             std::chrono::hours(12));
        const auto before = jov::Clock::UtcNow();
        CSchwabSimpleRequest request;
        EXPECT_EQ(request.RequestTokens(L"C1"), c.result);
        EXPECT_EQ(jov::Clock::UtcNow() - before,
                  c.waited ? std::chrono::milliseconds(3000) : std::chrono::milliseconds(0));
        EXPECT_EQ(Occurrences(LogText(kSchwabLog), L"Connection error"), c.connectionErrors);
        EXPECT_EQ(!options_.GetStringOption(421).IsEmpty(), c.stored);
        EXPECT_EQ(!options_.GetStringOption(422).IsEmpty(), c.stored);
        if (!c.stored) {
            EXPECT_EQ(options_.GetLongOption(424), 0);
        }
        EXPECT_EQ(options_.GetLongOption(425), c.stop);
    }
}

TEST_F(SchwabTest, CodeExchangeEncodesEveryFormValueAndKeepsSecretsOutOfTheLog) {
    jov::Clock::SetFixed(std::chrono::sys_days(std::chrono::year(2025) / 3 / 10) + std::chrono::hours(12));
    AnswerTokens(200,
                 R"({"access_token":"AT/1","refresh_token":"RT+1","token_type":"Bearer","expires_in":1800})");
    ASSERT_TRUE(holder->ExchangeAuthCode(L"AB%40CD"));
    const auto seen = fake.Requests();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].method, "POST");
    EXPECT_EQ(seen[0].body,
              "grant_type=authorization_code&code=AB%40CD&redirect_uri=https%3A%2F%2F127.0.0.1");
    EXPECT_EQ(seen[0].Header("Authorization"),
              "Basic " + jov::Utf8FromWide(BuildSchwabBasicCredential().GetString()));
    EXPECT_TRUE(holder->signedIn.load());
    const std::int32_t today = SchwabDayNumber(jov::Clock::OleNow());
    EXPECT_EQ(options_.GetLongOption(423), today);
    EXPECT_EQ(options_.GetLongOption(424), today + 7);
    EXPECT_EQ(options_.GetStringOption(422), CString(L"RT+1"));
    // The refresh token's storing cleared the access token's expiry: the first authorised
    // request refreshes it, with the refresh token form-encoded.
    EXPECT_EQ(options_.GetSchwabAccessTokenValidUntil(), 0.0);
    AnswerTokens(200, R"({"access_token":"AT2","refresh_token":"RT3","token_type":"Bearer"})");
    CSchwabSimpleRequest authorised;
    ASSERT_TRUE(authorised.PrepareBearerRequest());
    ASSERT_EQ(fake.Requests().size(), 2u);
    EXPECT_EQ(fake.Requests()[1].body, "grant_type=refresh_token&refresh_token=RT%2B1");
    EXPECT_EQ(options_.GetStringOption(421), CString(L"AT2"));
    EXPECT_EQ(options_.GetStringOption(422), CString(L"RT+1"));  // a refresh answer's token is not kept
    EXPECT_EQ(options_.GetLongOption(424), today + 7);
    const CString log = LogText(kSchwabLog);
    for (const wchar_t* secret : {L"AB", L"AT", L"RT", L"Secret", L"Basic"})
        EXPECT_LT(log.Find(secret), 0) << jov::Utf8FromWide(log.GetString());
}

TEST_F(SchwabTest, TooManyFailedTokenCallsStopRetrying) {
    AnswerTokens(200, R"({"error":"unsupported_token_type"})");
    for (int call = 0; call < 31; ++call) EXPECT_FALSE(holder->ExchangeAuthCode(L"C"));
    EXPECT_EQ(Occurrences(LogText(kSchwabLog), L"Too many failures - stop retrying."), 1);
    EXPECT_EQ(options_.GetLongOption(425), 1);
    EXPECT_FALSE(holder->ExchangeAuthCode(L"C"));
    EXPECT_FALSE(holder->EnsureAccessToken());
    EXPECT_EQ(Requests("/v1/oauth/token"), 31u);
}

TEST_F(SchwabTest, AnExpiredCodeRefusesAnotherSignInWithoutARequest) {
    jov::Clock::SetFixed(std::chrono::sys_days(std::chrono::year(2025) / 3 / 10));
    AnswerTokens(200, R"({"error":"unsupported_token_type","message":"AuthorizationCode has expired"})");
    EXPECT_FALSE(holder->ExchangeAuthCode(L"C"));
    EXPECT_EQ(holder->failureCount.load(), CSchwabInfo::kCodeExpiredCount);
    EXPECT_FALSE(holder->ExchangeAuthCode(L"C"));
    EXPECT_EQ(Requests("/v1/oauth/token"), 1u);
}

TEST_F(SchwabTest, AnExchangeThatStoredNothingDoesNotSignIn) {
    AnswerTokens(500, "<html>busy</html>");
    EXPECT_FALSE(holder->ExchangeAuthCode(L"C"));
    EXPECT_FALSE(holder->signedIn.load());
    EXPECT_EQ(holder->failureCount.load(), 1);
}

TEST_F(SchwabTest, AFailedRefreshSendsNoRequestWithTheExpiredToken) {
    StoreSignIn(SchwabDayNumber(jov::Clock::OleNow()) + 3);
    fake.Route("/trader/v1/userPreference", HttpAnswer::Text(200, "{}"));
    for (const HttpAnswer& answer : {HttpAnswer::Text(500, "oops"), Dropped()}) {
        fake.Route("/v1/oauth/token", answer);
        CSchwabSimpleRequest request;
        EXPECT_FALSE(request.PrepareBearerRequest());
        EXPECT_FALSE(request.RunRequest(kSchwabUserPreference, CString()));
    }
    EXPECT_EQ(holder->failureCount.load(), 0);
    EXPECT_EQ(Requests("/trader/v1/userPreference"), 0u);
}

TEST_F(SchwabTest, AnUnsupportedRefreshClearsTheSignInAndStops) {
    StoreSignIn(SchwabDayNumber(jov::Clock::OleNow()) + 3);
    AnswerTokens(200, R"({"error":"unsupported_token_type"})");
    EXPECT_FALSE(holder->EnsureAccessToken());
    EXPECT_EQ(Occurrences(LogText(kSchwabLog), L"Unknow Auth Error, reset token."), 1);
    EXPECT_EQ(options_.GetLongOption(425), 1);
    EXPECT_TRUE(options_.GetStringOption(422).IsEmpty());
    EXPECT_EQ(options_.GetLongOption(424), 0);
}

TEST_F(SchwabTest, StoredRefreshValidityCountsUntilItsDay) {
    const std::int32_t today = SchwabDayNumber(jov::Clock::OleNow());
    StoreSignIn(today);
    EXPECT_FALSE(holder->CheckRefreshValidity());
    EXPECT_TRUE(holder->validityChecked.load());
    holder->validityChecked.store(false);
    StoreSignIn(today + 1);
    EXPECT_TRUE(holder->CheckRefreshValidity());
    EXPECT_TRUE(holder->signedIn.load());
}

}  // namespace
