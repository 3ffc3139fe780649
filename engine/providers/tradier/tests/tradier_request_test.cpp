// The Tradier answer check (error texts, faults, rate-limit and quota waits), the OAuth 2 token
// calls through the holder, the Basic credential and the option-symbol form.

#include <gtest/gtest.h>

#include <cmath>

#include "engine/providers/tradier/tests/tradier_test_support.h"
#include "engine/providers/tradier/tradier_request.h"
#include "platform/win/text_convert.h"

namespace {

using Request = CTradierSimpleRequest;
using jov::test::HttpAnswer;

constexpr char kTokens[] =
    R"({"access_token":"AT\tNEW","refresh_token":"RT2","expires_in":86399,"issued_at":"x","status":"approved"})";

class TradierRequestTest : public TradierTest {
  protected:
    Request::ErrorCode Check(const std::string& answer) {
        Request request;
        request.m_strResponseNarrow = answer;
        return request.CheckErrorResponse();
    }
    static std::string Fault(const std::string& faultString, const std::string& errorCode) {
        return R"({"fault":{"faultstring":")" + faultString + R"(","detail":{"errorcode":")" + errorCode +
               R"("}}})";
    }
};

TEST_F(TradierRequestTest, ErrorTextsGiveTheirCodes) {
    const struct {
        std::string answer;
        Request::ErrorCode code;
    } cases[] = {
        {"", Request::kEmptyAnswer},
        {"Invalid Parameter: symbol", Request::kInvalidRequest},
        {"Invalid access token", Request::kTokenInvalid},
        {"Sorry. Nothing was found", Request::kNothingFound},
        {"<h1>Resource not found</h1>", Request::kInvalidRequest},
        {"Invalid" + std::string(593, 'x'), Request::kNoError},
        {Fault("Access Token expired", "keymanagement.service.invalid"), Request::kTokenExpired},
        {Fault("Something else", "other"), Request::kNoError},
        {R"({"quotes":{"quote":[]}})", Request::kNoError},
    };
    for (const auto& c : cases) EXPECT_EQ(Check(c.answer), c.code) << c.answer;
    EXPECT_TRUE(waits.empty());
}

TEST_F(TradierRequestTest, InsufficientScopeClearsTheStoredSignIn) {
    StoreSignIn(0.5);
    EXPECT_EQ(Check(Fault("Scope", "steps.oauth.v2.InsufficientScope")), Request::kTokenInvalid);
    EXPECT_EQ(options_.GetStringOption(406), CString());
    EXPECT_EQ(options_.GetStringOption(432), CString());
    EXPECT_EQ(GetDoubleOption(408), 0.0);
    // An invalid access token clears nothing.
    StoreSignIn(0.5);
    EXPECT_EQ(Check("Invalid access token"), Request::kTokenInvalid);
    EXPECT_EQ(options_.GetStringOption(406), CString(L"AT1"));
}

TEST_F(TradierRequestTest, MoreThanAHundredUsedRequestsWaitTwoSeconds) {
    for (const auto& [used, expectWait] : {std::pair{"101", true}, std::pair{"100", false}}) {
        waits.clear();
        Request request;
        request.m_headerLines = {L"HTTP/1.1 200 OK\r\n",
                                 CString(L"X-Ratelimit-Used: ") + CString(used) + L"\r\n"};
        request.m_strResponseNarrow = "{}";
        EXPECT_EQ(request.CheckErrorResponse(), Request::kNoError);
        EXPECT_TRUE(request.m_headerLines.empty());
        if (expectWait) {
            ASSERT_EQ(waits.size(), 1u) << used;
            EXPECT_EQ(waits[0], std::chrono::milliseconds(2000));
        } else {
            EXPECT_TRUE(waits.empty()) << used;
        }
    }
}

TEST_F(TradierRequestTest, AQuotaViolationWaitsTillItsResetTime) {
    const auto resetMs = [](int secondsAhead) {
        const auto at = jov::Clock::UtcNow() + std::chrono::seconds(secondsAhead);
        return std::to_string(
            std::chrono::duration_cast<std::chrono::milliseconds>(at.time_since_epoch()).count());
    };
    EXPECT_EQ(Check("Quota Violation: limit exceeded, resets at " + resetMs(30)), Request::kQuotaWaited);
    EXPECT_EQ(waits.size(), 31u);
    EXPECT_NE(LogText(13).Find(L"*** Request Limit hit till "), -1);
    EXPECT_NE(LogText(13).Find(L" Processing suspended for 30 second(s)"), -1);
    EXPECT_EQ(holder->quotaResetTime.load(), -1.0);

    waits.clear();
    EXPECT_EQ(Check("Quota Violation: limit exceeded, resets at " + resetMs(-30)), Request::kQuotaWaited);
    EXPECT_TRUE(waits.empty());
    EXPECT_NE(LogText(13).Find(L"Processing suspended for -30 second(s)"), -1);

    // A reset time years ahead (a garbled answer) is waited out for five minutes at the most.
    waits.clear();
    EXPECT_EQ(Check("Quota Violation: 9999999999999"), Request::kQuotaWaited);
    EXPECT_EQ(waits.size(), 301u);
    EXPECT_NE(LogText(13).Find(L" Processing suspended for 300 second(s)"), -1);

    // Without a usable reset time nothing is waited and the request is not repeated.
    waits.clear();
    EXPECT_EQ(Check("Quota Violation: limit exceeded"), Request::kQuotaNoReset);
    EXPECT_TRUE(waits.empty());
    EXPECT_NE(LogText(13).Find(L"without a reset time"), -1);
}

TEST_F(TradierRequestTest, ACodeIsExchangedForStoredTokens) {
    fake.Route("/v1/oauth/accesstoken", HttpAnswer::Text(200, kTokens));
    const double before = jov::Clock::OleNow();
    ASSERT_TRUE(holder->ExchangeAuthCode(L"C9"));
    const auto requests = fake.Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(requests[0].body, "grant_type=authorization_code&code=C9");
    const std::string authorization = requests[0].Header("Authorization");
    ASSERT_EQ(authorization.rfind("Basic ", 0), 0u);
    EXPECT_EQ(authorization.size() - 6, 68u);
    EXPECT_EQ(options_.GetStringOption(406), CString(L"AT NEW"));
    EXPECT_EQ(options_.GetStringOption(432), CString(L"RT2"));
    const std::int32_t today = static_cast<std::int32_t>(before);
    EXPECT_EQ(options_.GetLongOption(407), today);
    EXPECT_EQ(options_.GetLongOption(430), today);
    EXPECT_NEAR(GetDoubleOption(408), before + 23.0 / 24.0, 1e-6);
    EXPECT_TRUE(holder->signedIn.load());
    EXPECT_FALSE(holder->validityChecked.load());  // so the token is refreshed after 23 hours

    // A code that could change the form is sent encoded.
    ASSERT_TRUE(holder->ExchangeAuthCode(L"a&b=c"));
    EXPECT_EQ(fake.Requests().back().body, "grant_type=authorization_code&code=a%26b%3Dc");
}

TEST_F(TradierRequestTest, ARejectedCodeRefusesEveryLaterTokenCall) {
    fake.Route("/v1/oauth/accesstoken",
               HttpAnswer::Text(400, std::string("Invalid authorization code ") + kTokens));
    EXPECT_FALSE(holder->ExchangeAuthCode(L"BAD"));
    EXPECT_EQ(holder->failureCount.load(), CTradierInfo::kRejected);
    EXPECT_EQ(options_.GetStringOption(406), CString());
    EXPECT_FALSE(holder->ExchangeAuthCode(L"BAD"));
    EXPECT_EQ(fake.RequestCount(), 1u);
}

TEST_F(TradierRequestTest, ATokenCallThatReachesNothingIsAFailure) {
    HttpAnswer drop;
    drop.dropWithoutAnswer = true;
    fake.Route("/v1/oauth/accesstoken", drop);
    for (int i = 1; i <= 31; ++i) {
        EXPECT_FALSE(holder->ExchangeAuthCode(L"C9"));
        EXPECT_EQ(holder->failureCount.load(), i);
        EXPECT_FALSE(holder->signedIn.load());
    }
    EXPECT_EQ(Occurrences(LogText(13), L"Too many failures - stop retrying."), 1);
    const auto sent = fake.RequestCount();
    EXPECT_FALSE(holder->ExchangeAuthCode(L"C9"));
    EXPECT_EQ(fake.RequestCount(), sent);
}

TEST_F(TradierRequestTest, AnExpiredTokenIsRefreshedAndAFailedTransferKeepsTheSignIn) {
    EXPECT_FALSE(holder->EnsureAccessToken());  // nothing stored
    EXPECT_EQ(fake.RequestCount(), 0u);

    StoreSignIn(1.0 / 1440);
    EXPECT_TRUE(holder->EnsureAccessToken());
    EXPECT_EQ(fake.RequestCount(), 0u);

    HttpAnswer drop;
    drop.dropWithoutAnswer = true;
    fake.RouteSequence("/v1/oauth/refreshtoken",
                       {drop, HttpAnswer::Text(200, R"({"access_token":"AT3"})"),
                        HttpAnswer::Text(200, kTokens), HttpAnswer::Text(401, "Invalid authorization code")});
    StoreSignIn(-1.0 / 1440);
    EXPECT_FALSE(holder->EnsureAccessToken());
    EXPECT_EQ(options_.GetStringOption(432), CString(L"RT1"));
    EXPECT_EQ(LogText(13).Find(L"Cannot Refresh Token - Reset"), -1);
    EXPECT_FALSE(holder->validityChecked.load());

    // The next pass refreshes; without a refresh token in the answer only the access token moves.
    EXPECT_TRUE(holder->EnsureAccessToken());
    EXPECT_EQ(fake.Requests().back().body, "grant_type=refresh_token&refresh_token=RT1");
    EXPECT_EQ(options_.GetStringOption(406), CString(L"AT3"));
    EXPECT_EQ(LogText(13).Find(L"Authentication renewed successfully"), -1);

    // A token from a sign-in is refreshed once its 23 hours have passed.
    jov::Clock::Advance(std::chrono::hours(24));
    EXPECT_TRUE(holder->EnsureAccessToken());
    EXPECT_NE(LogText(13).Find(L"Authentication renewed successfully"), -1);

    // A refusal ends the stored sign-in for the run.
    jov::Clock::Advance(std::chrono::hours(24));
    EXPECT_FALSE(holder->EnsureAccessToken());
    EXPECT_EQ(Occurrences(LogText(13), L"Cannot Refresh Token - Reset"), 1);
    EXPECT_EQ(options_.GetStringOption(406), CString());
    EXPECT_EQ(GetDoubleOption(408), 0.0);
    EXPECT_EQ(options_.GetLongOption(407), 0);
    EXPECT_TRUE(holder->validityChecked.load());
}

TEST(TradierForms, OptionSymbolsAreRecognisedByTheirForm) {
    for (const auto& [symbol, expected] :
         {std::pair{L"AAPL240119C00150000", true}, std::pair{L"A240119P00012500", true},
          std::pair{L"AAPL240119X00150000", false}, std::pair{L"AAPL240119c00150000", false},
          std::pair{L"A24011P00012500", false}, std::pair{L"MSFT", false}})
        EXPECT_EQ(IsOccOptionSymbol(symbol), expected) << jov::Utf8FromWide(symbol);
}

TEST_F(TradierRequestTest, TheBasicCredentialEncodesIdAndSecret) {
    const CString credential = BuildTradierBasicCredential();
    EXPECT_EQ(credential.GetLength(), 68);
    EXPECT_EQ(credential, CString(L"blJvd2NwaDV5bXVRQldLTkRyTWViOVgxdFNQWWRWQ0U6MDEyMzQ1Njc4OWFiY2RlZg=="));
}

}  // namespace
